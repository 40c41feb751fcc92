#pragma once

// Memory warnings raised by kit itself. The application (kit::Application) receives them on the main
// run loop and passes them on as the system's warning: its delegate, the notification
// kApplicationDidReceiveMemoryWarningNotification and every view controller. A warning is raised
// when the process's resident memory passes its bound (checked on the main loop, see
// kit/ui/MemoryWarnings.h), when a bounded cache passes its bound (the image
// downloader's memory tier) or by the shell (a tour's "memorywarning" step). Requests made before
// the warning is delivered make one warning.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace kit {

// Posted on the default notification centre, on the main thread, when the application passes a
// warning on (after its delegate). Caches that can make their contents again empty themselves.
inline constexpr const char* kApplicationDidReceiveMemoryWarningNotification =
    "UIApplicationDidReceiveMemoryWarningNotification";

} // namespace kit

namespace kit::memory {

// The process's resident memory now (VmRSS) and at its peak (VmHWM), from /proc/self/status; 0
// when it cannot be read.
uint64_t residentBytes();
uint64_t peakResidentBytes();

// Asks for a memory warning (any thread). Delivered on the main run loop to the receiver.
void raiseWarning();

// Who receives the warnings (the application); an empty function ends it. Main thread.
void setWarningReceiver(std::function<void()> receiver);

// Warnings raised so far in this process (delivered or pending).
uint64_t warningsRaised();

// Sets the allocator up for a program that decodes pictures on many threads: blocks of 64 KB and
// more (pictures, answer bodies) are mapped for themselves and go back to the system when freed,
// and the threads share at most two arenas (the main thread's and one more), so what a burst of
// work on the background pool freed is not kept as free space in an arena per thread. Once, at the
// program's start.
void configureAllocator();

// Maps in at once the pages of `bytes` at `data` that are about to be written in full (a picture's
// pixels, a window's surface): one call instead of a page fault for every 4 KB page on its first
// write, which on a virtual machine costs several microseconds a page (a 4 MB surface faulted page
// by page took 14 to 18 ms at load 17, populated 9 to 11 ms). Only the whole pages inside the
// range; nothing for ranges under 64 KB, nor where the system cannot do it (before Linux 5.14),
// and then the pages come in on their first write as before. Any thread.
void populatePages(void* data, std::size_t bytes);

// Gives the free memory of every arena back to the system. A delivered warning does it after the
// receiver has emptied its caches (and gives back the faces' pages, releaseFacePages).
void releaseFreeMemory();

// Asks the system to reclaim the pages of the font files mapped for reading (the faces' outlines
// and tables that FreeType and HarfBuzz read through their mappings: every glyph read maps the 64 KB
// around it), so that what stays resident is what was drawn since. Reclaiming never loses data,
// whatever is mapped there by then; pages other processes map too stay. Returns the bytes of the
// ranges advised. A delivered warning does it. Any thread.
std::size_t releaseFacePages();

// --- What the process holds (kit/base/MemoryReport.cpp) ------------------------------------------

// Names a holder of memory for the report: `bytes` tells how many bytes it holds now (called on
// the thread that writes the report, so it locks what it reads). Any thread; kept for the
// process's life, so the function must stay valid (a shared cache reached anew on each call).
void addReportedHolder(std::string name, std::function<uint64_t()> bytes);
// Names a section of text for the report (a breakdown a holder's figure cannot give), written after
// the holders on the thread that writes the report. Same rules as addReportedHolder.
void addReportedSection(std::string name, std::function<std::string()> text);

// Writes what the process holds to `path` as text: /proc/self/status's memory lines and
// smaps_rollup, the resident pages of every mapping grouped by file (anonymous mappings by size),
// the allocator's statistics (mallinfo2 and malloc_info's per-arena XML) and the named holders.
// False when the file cannot be written.
bool writeReport(const std::string& path);

// Writes the report when the environment variable KIV_MEMORY_REPORT names a file (benchmarks);
// `label` is written at its top.
void writeReportIfAsked(const std::string& label);

} // namespace kit::memory
