#include "kit/ui/MemoryWarnings.h"

#include <memory>

#include "kit/base/Clock.h"
#include "kit/base/Dispatch.h"
#include "kit/base/MemoryPressure.h"
#include "kit/base/Timer.h"

namespace kit {

namespace {

constexpr double kResidentCheckInterval = 1;
constexpr double kResidentWarningInterval = 10;
// Growth of the resident memory since the last give-back (or its lowest since then) after which
// the allocator's free memory is given back to the system, off the main thread.
constexpr uint64_t kResidentGrowthToRelease = uint64_t(4) << 20;

struct ResidentWatchState {
    uint64_t bound = 0;
    std::shared_ptr<Timer> timer;
    double lastWarning = -1;
    uint64_t releasedAt = 0; // resident bytes after the last give-back, or the lowest seen since
    bool releasing = false;
};

ResidentWatchState& residentWatchState()
{
    static ResidentWatchState state;
    return state;
}

} // namespace

void ResidentMemoryWatch::setBound(uint64_t bytes)
{
    auto& state = residentWatchState();
    state.bound = bytes;
    state.lastWarning = -1;
    if (state.timer)
        state.timer->invalidate();
    state.timer.reset();
    if (bytes != 0)
        state.timer = Timer::scheduled(kResidentCheckInterval, true, [](Timer&) { ResidentMemoryWatch::check(); });
}

uint64_t ResidentMemoryWatch::bound()
{
    return residentWatchState().bound;
}

bool ResidentMemoryWatch::check()
{
    auto& state = residentWatchState();
    if (state.bound == 0)
        return false;
    const uint64_t resident = memory::residentBytes();
    if (resident > state.bound) {
        const double now = Clock::now();
        if (state.lastWarning < 0 || now - state.lastWarning >= kResidentWarningInterval) {
            state.lastWarning = now;
            memory::raiseWarning(); // which gives the free memory back as well
            state.releasedAt = 0;
            return true;
        }
    } else {
        state.lastWarning = -1;
    }
    // Work on other threads (decoding pictures, the embedded server's answers) frees much of what
    // it takes; glibc keeps such memory in its arenas, resident, until trimmed. Given back whenever
    // the process grew by a few megabytes since, also between two warnings, so that the bound is
    // met by memory in use and not by free memory kept.
    if (state.releasedAt == 0 || resident < state.releasedAt)
        state.releasedAt = resident;
    if (resident > state.releasedAt + kResidentGrowthToRelease && !state.releasing) {
        state.releasing = true;
        state.releasedAt = resident;
        dispatch::async([] {
            memory::releaseFreeMemory();
            dispatch::main([] { residentWatchState().releasing = false; });
        });
    }
    return false;
}

} // namespace kit
