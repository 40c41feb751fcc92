#pragma once

// The process's resident memory bound. While one is set, kit checks the resident memory (VmRSS) every
// second of kit::Clock on the main run loop and raises a memory warning (kit/base/MemoryPressure.h)
// when it passes the bound, and again every ten seconds while it stays above. The application
// receives the warnings from its launch on (kit::Application::receiveMemoryWarning: its delegate,
// the notification, every view controller). A check that raises no warning and finds the process
// grown by 4 MB since the allocator last gave its free memory back has it give that back again
// (kit::memory::releaseFreeMemory, on a background thread).

#include <cstdint>

namespace kit {

class ResidentMemoryWatch final {
public:
    // 0 (the default) ends the checks. Main thread.
    static void setBound(uint64_t bytes);
    static uint64_t bound();
    // One check against the bound now; true when it raised a warning. Main thread.
    static bool check();
};

} // namespace kit
