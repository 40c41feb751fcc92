#include "kit/ui/MemoryWarnings.h"

#include <memory>

#include "kit/base/Clock.h"
#include "kit/base/MemoryPressure.h"
#include "kit/base/Timer.h"

namespace kit {

namespace {

constexpr double kResidentCheckInterval = 1;
constexpr double kResidentWarningInterval = 10;

struct ResidentWatchState {
    uint64_t bound = 0;
    std::shared_ptr<Timer> timer;
    double lastWarning = -1;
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
    if (memory::residentBytes() <= state.bound) {
        state.lastWarning = -1;
        return false;
    }
    const double now = Clock::now();
    if (state.lastWarning >= 0 && now - state.lastWarning < kResidentWarningInterval)
        return false;
    state.lastWarning = now;
    memory::raiseWarning();
    return true;
}

} // namespace kit
