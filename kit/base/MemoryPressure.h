#pragma once

// Memory warnings raised by kit itself. The application (kit::Application) receives them on the main
// run loop and passes them on as the system's warning: its delegate, the notification
// kApplicationDidReceiveMemoryWarningNotification and every view controller. A warning is raised
// when the process's resident memory passes its bound (checked on the main loop, see
// kit/ui/MemoryWarnings.h), when a bounded cache passes its bound (the image
// downloader's memory tier) or by the shell (a tour's "memorywarning" step). Requests made before
// the warning is delivered make one warning.

#include <cstdint>
#include <functional>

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

} // namespace kit::memory
