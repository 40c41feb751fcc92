#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace kit::dispatch {

using Task = std::function<void()>;

// Queues `task` on the main run loop (from any thread).
void main(Task task);

// Runs `task` on the main run loop `seconds` from now on kit::Clock (main thread only).
void after(double seconds, Task task);

// Runs `task` on the shared background pool.
void async(Task task);

// Runs `task` once per flag, as the platform's dispatch_once.
inline void once(std::once_flag& flag, const Task& task)
{
    std::call_once(flag, task);
}

// A serial queue of its own: tasks run one after the other on one background thread, in order.
class SerialQueue final {
public:
    explicit SerialQueue(std::string label);
    ~SerialQueue(); // finishes the queued tasks, then joins
    void async(Task task);
    const std::string& label() const;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

// Tasks run on the shared background pool, at most `limit` of them at a time, started in the order
// they were added; every task added runs once. For work whose memory grows with how much of it
// runs at once (pictures decoded, processed and encoded): more at a time would not finish a burst
// sooner than the pool's threads allow, only hold more buffers together. A task's closure, once run,
// is destroyed on the main thread as the pool's are. The queue may be destroyed with tasks still
// queued: they run all the same. Any thread.
class LimitedQueue final {
public:
    explicit LimitedQueue(size_t limit);
    ~LimitedQueue();
    void async(Task task);
    size_t limit() const;

private:
    struct State;
    static void runQueued(const std::shared_ptr<State>& state);
    std::shared_ptr<State> state_;
};

// The platform's perform-after-delay on a target, cancellable by target (and optionally by the
// selector's name). `target` is used for identity only and never dereferenced.
void performAfterDelay(const void* target, const std::string& selector, double seconds, Task task);
void cancelPreviousPerformRequests(const void* target);
void cancelPreviousPerformRequests(const void* target, const std::string& selector);

// Tests: waits until the background pool has no queued or running task and every pool thread ran
// the latest sweep.
void drainBackground();

// Tests: how many tasks have been handed out since the start, to the main loop (RunLoop::post),
// the background pool, a serial queue or a limited queue; a wait for the program to be quiet
// compares it before and after a round. Timers are not counted (they wait for the clock).
uint64_t handedOutTaskCount();
// Tests: tasks handed to serial queues that have not finished running.
size_t unfinishedSerialTaskCount();

// The program's end (main thread, after the application's terminate): the shared pool and every
// serial queue take no new task from now on (a task added later is dropped unrun); what is queued
// gets half of `seconds` on kit::Clock to finish (real seconds while the clock is virtual, which
// nothing moves meanwhile), then what still waits is dropped, and every thread is joined once its
// task is done, within the whole bound. True when every thread was joined within the bound; false when a task still
// ran past it: its thread is left running, and the caller ends the process without tearing the
// shared instances down (a thread could still reach them). Later calls return the first's answer.
bool end(double seconds);
// Whether end() has been called.
bool hasEnded();

// Work each thread of the shared background pool does on itself, for what a thread keeps for its
// own use and only it may let go (its text layouts). Registered once per kind of work,
// process-wide; a sweep must not wait for the pool.
void addPoolThreadSweep(Task sweep);
// Has every pool thread run the registered sweeps: an idle thread wakes for them, a busy one runs
// them after its task. Any thread.
void sweepPoolThreads();

} // namespace kit::dispatch
