#pragma once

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

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The platform's perform-after-delay on a target, cancellable by target (and optionally by the
// selector's name). `target` is used for identity only and never dereferenced.
void performAfterDelay(const void* target, const std::string& selector, double seconds, Task task);
void cancelPreviousPerformRequests(const void* target);
void cancelPreviousPerformRequests(const void* target, const std::string& selector);

// Tests: waits until the background pool has no queued or running task.
void drainBackground();

} // namespace kit::dispatch
