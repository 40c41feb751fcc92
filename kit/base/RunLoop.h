#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace kit {

// The main thread's event loop. Everything UI and every completion runs here. Other threads hand
// work to it with post(); timers are kept in fire-date order against kit::Clock.
class RunLoop final {
public:
    using Task = std::function<void()>;
    using TimerId = uint64_t;

    // The loop of the main thread. The thread that first calls main() becomes the main thread.
    static RunLoop& main();

    // Thread-safe: queues `task` to run on the loop, after the tasks already queued.
    void post(Task task);

    // Main thread only: runs `task` at clock time `fireAt` (seconds since 1970). Returns an id
    // for cancel(). Timers due at the same time run in the order they were scheduled.
    TimerId schedule(double fireAt, Task task);
    void cancel(TimerId id);
    bool isScheduled(TimerId id) const;

    // Runs queued tasks and due timers until none is left; does not wait for later timers.
    // Returns false when it stopped at `maxSteps` (a loop that keeps feeding itself).
    bool runUntilIdle(int maxSteps = 1'000'000);

    // Runs the loop for `seconds`: on the real clock it waits for posts and timers until the span
    // is over; on the virtual clock it advances time by `seconds`.
    void runFor(double seconds);

    // Runs the loop until `done()` holds or `timeoutSeconds` of real time have passed (posts from
    // other threads are waited for; the virtual clock is not moved). Returns done().
    bool runUntil(const std::function<bool()>& done, double timeoutSeconds = 10.0);

    // Virtual clock only: advances time by `seconds`, running each due timer at its own time.
    void advance(double seconds);

    // Runs until stop() is called (the program's main loop).
    void run();
    void stop();

    // Wakes a waiting loop (for example when an external event source has input).
    void wakeUp();

    // For a host that waits on its own event source (the desktop window's event queue) instead of
    // in run(): `wake` is called, from any thread, whenever a task is posted or a timer scheduled,
    // so the host can stop waiting. Pass nullptr to remove it.
    void setExternalWake(std::function<void()> wake);

    // Seconds until the next timer is due (negative when one is overdue); infinity with none.
    double secondsUntilNextTimer() const;
    bool hasPendingTasks() const;
    // How many tasks were ever posted (tests: kit::dispatch::handedOutTaskCount).
    uint64_t postedCount() const;

    bool isMainThread() const;

    // Tests: drops every queued task and timer.
    void reset();

    ~RunLoop();

private:
    RunLoop();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

inline bool isMainThread()
{
    return RunLoop::main().isMainThread();
}

} // namespace kit
