#pragma once

namespace kit {

// The one source of time for timers, delayed calls, animations and scrolling. Production reads the
// system clock; tests switch to a virtual clock that only moves when told to, so every timed
// behaviour can be stepped without sleeping.
class Clock final {
public:
    // Seconds since 1970 (the platform's "now").
    static double now();
    // Monotonic seconds for measuring spans; equal to now() on the virtual clock.
    static double monotonic();

    static bool isVirtual();
    // Switches to a virtual clock standing at `start` (seconds since 1970).
    static void useVirtual(double start = 1'700'000'000.0);
    // The system clock again, without a shift.
    static void useReal();
    // The system clock, shifted so that now() reads `start` at this moment and runs on from there
    // (a run that must show the same dates and times on every day); monotonic() is not shifted.
    static void useRealFrom(double start);

    // Virtual clock only: moves time forward by `seconds`, running every timer and delayed call that
    // falls due on the main run loop in order, each at its own time. Equivalent to
    // RunLoop::main().advance(seconds).
    static void advance(double seconds);

    // Used by the run loop while it advances; not for general use.
    static void setVirtualNow(double t);
};

} // namespace kit
