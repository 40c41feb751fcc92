/*
 * Answers from one of two sources, chosen by a shared flag: a virtual time that moves only when it
 * is set, or the machine's clocks. All state is atomic, so readers take no lock.
 */
#include "kit/base/Clock.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>

#include "kit/base/RunLoop.h"

namespace kit {
namespace {

std::atomic<bool> gVirtual{false};
std::atomic<double> gVirtualNow{0.0};
std::atomic<double> gRealShift{0.0};

double systemNow()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

} // namespace

double Clock::now()
{
    if (gVirtual.load(std::memory_order_acquire))
        return gVirtualNow.load(std::memory_order_acquire);
    return systemNow() + gRealShift.load(std::memory_order_acquire);
}

// The real shift is not applied here, and the steady clock has its own starting point, so only
// differences between two readings mean anything.
double Clock::monotonic()
{
    if (gVirtual.load(std::memory_order_acquire))
        return gVirtualNow.load(std::memory_order_acquire);
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool Clock::isVirtual()
{
    return gVirtual.load(std::memory_order_acquire);
}

void Clock::useVirtual(double start)
{
    // The time is stored before the flag, so a reader that sees virtual mode never gets the time
    // from before the switch.
    gVirtualNow.store(start, std::memory_order_release);
    gVirtual.store(true, std::memory_order_release);
}

void Clock::useReal()
{
    gRealShift.store(0.0, std::memory_order_release);
    gVirtual.store(false, std::memory_order_release);
}

void Clock::useRealFrom(double start)
{
    // With a start of 1000 and a system time of 5000 the shift is -4000; three seconds later now()
    // gives 1003.
    gRealShift.store(start - systemNow(), std::memory_order_release);
    gVirtual.store(false, std::memory_order_release);
}

void Clock::advance(double seconds)
{
    RunLoop::main().advance(seconds);
}

// Does not switch modes: a time set in real mode goes unseen, and useVirtual overwrites it.
void Clock::setVirtualNow(double t)
{
    gVirtualNow.store(t, std::memory_order_release);
}

} // namespace kit
