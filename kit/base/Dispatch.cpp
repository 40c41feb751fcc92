#include "kit/base/Dispatch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <thread>
#include <vector>

#include "kit/base/Clock.h"
#include "kit/base/RunLoop.h"

namespace kit::dispatch {
namespace {

// A background task's closure, once run, is destroyed on the main thread: it may hold the last
// reference to a view, a controller or another main-thread object (a capture that the reply it
// posted to the main loop has already dropped), whose teardown must not race the main thread.
void releaseOnMain(Task& task)
{
    if (task)
        RunLoop::main().post([spent = std::move(task)] {});
    task = nullptr;
}

// The bound of end(): seconds on kit::Clock, or real seconds while the clock is virtual (nothing
// moves it while the main thread waits here).
class EndDeadline {
public:
    explicit EndDeadline(double seconds)
        : virtual_(Clock::isVirtual()), seconds_(std::max(0.0, seconds)), clockStart_(Clock::monotonic()),
          realStart_(std::chrono::steady_clock::now())
    {}
    // The whole bound is over: what still runs is left running.
    bool passed() const { return elapsed() >= seconds_; }
    // Queued work has had its share of the bound (the first half): what still waits is dropped, and
    // the tasks running then have the rest to finish.
    bool queuedOver() const { return elapsed() >= seconds_ / 2; }

private:
    double elapsed() const
    {
        return virtual_ ? std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart_).count()
                        : Clock::monotonic() - clockStart_;
    }

    bool virtual_;
    double seconds_;
    double clockStart_;
    std::chrono::steady_clock::time_point realStart_;
};

// How often a wait of end() looks at its bound.
constexpr auto kEndPoll = std::chrono::milliseconds(5);

std::atomic<bool> gEnded{false};
// Tasks handed to the pool and the queues (see handedOutTaskCount), and serial tasks not done.
std::atomic<uint64_t> gHandedOut{0};
std::atomic<size_t> gUnfinishedSerial{0};

bool endSerialQueues(const EndDeadline& deadline);

// Drops tasks at the program's end: on the main thread at once, elsewhere on the main loop as a
// spent task is.
void dropTask(Task& task)
{
    if (RunLoop::main().isMainThread())
        task = nullptr;
    else
        releaseOnMain(task);
}

// The shared background pool. Never destroyed: its threads may be busy while the process exits;
// end() joins them.
class Pool {
public:
    static Pool& shared()
    {
        static Pool* pool = new Pool();
        return *pool;
    }

    void add(Task task)
    {
        {
            std::unique_lock lock(mutex_);
            if (ending_) {
                lock.unlock();
                dropTask(task);
                return;
            }
            queue_.push_back(std::move(task));
            ++gHandedOut;
            // More queued than idle threads to take them (an idle thread woken for an earlier task
            // still counts as idle until it takes it): another thread, up to the most.
            if (queue_.size() > idle_ && threads_.size() < maxThreads_)
                threads_.emplace_back([this, swept = sweep_] { work(swept); });
        }
        ready_.notify_one();
    }

    void drain()
    {
        std::unique_lock lock(mutex_);
        drained_.wait(lock, [&] { return queue_.empty() && running_ == 0 && (sweepsOwed_ == 0 || ending_); });
    }

    // See dispatch::end.
    bool end(const EndDeadline& deadline)
    {
        std::deque<Task> dropped;
        {
            std::unique_lock lock(mutex_);
            ending_ = true;
            ready_.notify_all();
            while (!(queue_.empty() && running_ == 0) && !deadline.queuedOver())
                drained_.wait_for(lock, kEndPoll);
            dropped.swap(queue_);
            dropping_ = true;
        }
        for (auto& task : dropped)
            dropTask(task);
        std::unique_lock lock(mutex_);
        while (running_ > 0 && !deadline.passed())
            drained_.wait_for(lock, kEndPoll);
        if (running_ > 0)
            return false;
        stopping_ = true;
        auto threads = std::move(threads_);
        threads_.clear();
        lock.unlock();
        ready_.notify_all();
        for (auto& thread : threads)
            thread.join();
        return true;
    }

    // Past end()'s bound: queued work (of a limited queue) is dropped rather than run.
    bool dropping() const { return dropping_.load(); }

    void addSweep(Task sweep)
    {
        std::lock_guard lock(mutex_);
        sweeps_.push_back(std::make_shared<const Task>(std::move(sweep)));
    }

    void sweep()
    {
        {
            std::lock_guard lock(mutex_);
            ++sweep_;
            sweepsOwed_ = threads_.size();
        }
        ready_.notify_all();
    }

private:
    Pool() : maxThreads_(std::max(2u, std::thread::hardware_concurrency())) {}

    // `swept`: the latest sweep when the thread was made, which it owes not.
    void work(uint64_t swept)
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            ready_.wait(lock, [&] { return !queue_.empty() || swept != sweep_ || stopping_; });
            --idle_;
            if (queue_.empty() && stopping_)
                return;
            if (swept != sweep_ && !ending_) {
                swept = sweep_;
                runSweeps(lock, swept);
                continue;
            }
            if (queue_.empty()) {
                swept = sweep_; // (a sweep asked for while ending: nothing is owed any more)
                continue;
            }
            Task task = std::move(queue_.front());
            queue_.pop_front();
            ++running_;
            lock.unlock();
            task();
            releaseOnMain(task);
            lock.lock();
            --running_;
            if (queue_.empty() && running_ == 0 && (sweepsOwed_ == 0 || ending_))
                drained_.notify_all();
        }
    }

    // Runs the sweeps outside the lock for the sweep numbered `swept`; `lock` is held on entry and
    // on return. A thread owes the latest sweep until it ran the sweeps after it was asked for.
    void runSweeps(std::unique_lock<std::mutex>& lock, uint64_t swept)
    {
        const auto sweeps = sweeps_;
        ++running_;
        lock.unlock();
        for (const auto& sweep : sweeps)
            (*sweep)();
        lock.lock();
        --running_;
        if (swept == sweep_ && sweepsOwed_ > 0)
            --sweepsOwed_;
        if (queue_.empty() && running_ == 0 && sweepsOwed_ == 0)
            drained_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable ready_, drained_;
    std::deque<Task> queue_;
    std::vector<std::thread> threads_;
    size_t maxThreads_;
    size_t idle_ = 0;
    size_t running_ = 0;
    std::vector<std::shared_ptr<const Task>> sweeps_;
    uint64_t sweep_ = 0;
    size_t sweepsOwed_ = 0; // threads that have not yet run the latest sweep
    bool ending_ = false;   // end() called: nothing new is taken
    std::atomic<bool> dropping_{false}; // end()'s grace is over
    bool stopping_ = false; // the threads are to return
};

struct Delayed {
    std::string selector;
    RunLoop::TimerId timer;
};

std::mutex gDelayedMutex;
std::multimap<const void*, Delayed> gDelayed;

void forget(const void* target, RunLoop::TimerId timer)
{
    std::lock_guard lock(gDelayedMutex);
    auto [begin, end] = gDelayed.equal_range(target);
    for (auto it = begin; it != end; ++it) {
        if (it->second.timer == timer) {
            gDelayed.erase(it);
            return;
        }
    }
}

} // namespace

void main(Task task)
{
    RunLoop::main().post(std::move(task));
}

void after(double seconds, Task task)
{
    RunLoop::main().schedule(Clock::now() + std::max(0.0, seconds), std::move(task));
}

void async(Task task)
{
    Pool::shared().add(std::move(task));
}

void drainBackground()
{
    Pool::shared().drain();
}

uint64_t handedOutTaskCount()
{
    return RunLoop::main().postedCount() + gHandedOut.load();
}

size_t unfinishedSerialTaskCount()
{
    return gUnfinishedSerial.load();
}

bool end(double seconds)
{
    static std::mutex mutex;
    static std::optional<bool> answer;
    std::lock_guard lock(mutex);
    if (answer)
        return *answer;
    gEnded = true;
    const EndDeadline deadline(seconds);
    // The serial queues first: their tasks may still add to the pool within the bound.
    const bool serial = endSerialQueues(deadline);
    const bool pool = Pool::shared().end(deadline);
    answer = serial && pool;
    return *answer;
}

bool hasEnded()
{
    return gEnded;
}

void addPoolThreadSweep(Task sweep)
{
    Pool::shared().addSweep(std::move(sweep));
}

void sweepPoolThreads()
{
    Pool::shared().sweep();
}

struct SerialQueue::Impl {
    std::string label;
    std::mutex mutex;
    std::condition_variable ready, idle;
    std::deque<Task> queue;
    bool busy = false;
    bool ending = false; // end(): nothing new is taken
    bool closing = false;
    std::thread thread;
    std::once_flag joined;

    void join()
    {
        std::call_once(joined, [this] {
            {
                std::lock_guard lock(mutex);
                closing = true;
            }
            ready.notify_all();
            thread.join();
        });
    }
};

namespace {

// The serial queues alive, for end().
std::mutex gSerialMutex;
std::vector<std::weak_ptr<SerialQueue::Impl>>& serialQueues()
{
    static auto* queues = new std::vector<std::weak_ptr<SerialQueue::Impl>>;
    return *queues;
}

bool endSerialQueues(const EndDeadline& deadline)
{
    std::vector<std::shared_ptr<SerialQueue::Impl>> queues;
    {
        std::lock_guard lock(gSerialMutex);
        for (const auto& weak : serialQueues())
            if (auto queue = weak.lock())
                queues.push_back(std::move(queue));
    }
    for (const auto& queue : queues) {
        std::lock_guard lock(queue->mutex);
        queue->ending = true;
    }
    bool done = true;
    for (const auto& queue : queues) {
        std::deque<Task> dropped;
        {
            std::unique_lock lock(queue->mutex);
            while ((queue->busy || !queue->queue.empty()) && !deadline.queuedOver())
                queue->idle.wait_for(lock, kEndPoll);
            dropped.swap(queue->queue);
        }
        gUnfinishedSerial -= dropped.size();
        for (auto& task : dropped)
            dropTask(task);
    }
    for (const auto& queue : queues) {
        std::unique_lock lock(queue->mutex);
        while (queue->busy && !deadline.passed())
            queue->idle.wait_for(lock, kEndPoll);
        if (queue->busy) {
            done = false;
            continue;
        }
        lock.unlock();
        queue->join();
    }
    return done;
}

} // namespace

SerialQueue::SerialQueue(std::string label) : impl_(std::make_shared<Impl>())
{
    impl_->label = std::move(label);
    Impl* impl = impl_.get();
    impl_->thread = std::thread([impl] {
        std::unique_lock lock(impl->mutex);
        for (;;) {
            impl->ready.wait(lock, [&] { return impl->closing || !impl->queue.empty(); });
            if (impl->queue.empty())
                return;
            Task task = std::move(impl->queue.front());
            impl->queue.pop_front();
            impl->busy = true;
            lock.unlock();
            task();
            releaseOnMain(task);
            --gUnfinishedSerial;
            lock.lock();
            impl->busy = false;
            if (impl->queue.empty())
                impl->idle.notify_all();
        }
    });
    std::lock_guard lock(gSerialMutex);
    auto& queues = serialQueues();
    std::erase_if(queues, [](const auto& weak) { return weak.expired(); });
    queues.push_back(impl_);
}

SerialQueue::~SerialQueue()
{
    // (joined already when end() let it go; a queue end() left running is left as it is)
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->ending && impl_->busy) {
            impl_->thread.detach();
            return;
        }
    }
    impl_->join();
}

void SerialQueue::async(Task task)
{
    {
        std::unique_lock lock(impl_->mutex);
        if (impl_->ending) {
            lock.unlock();
            dropTask(task);
            return;
        }
        impl_->queue.push_back(std::move(task));
        ++gHandedOut;
        ++gUnfinishedSerial;
    }
    impl_->ready.notify_one();
}

const std::string& SerialQueue::label() const
{
    return impl_->label;
}

struct LimitedQueue::State {
    explicit State(size_t limit) : limit(std::max<size_t>(limit, 1)) {}
    const size_t limit;
    std::mutex mutex;
    std::deque<Task> queue;
    size_t running = 0; // runners on the pool; while the queue holds tasks, `limit` of them
};

// One of the queue's slots: runs its tasks one after the other until none is left.
void LimitedQueue::runQueued(const std::shared_ptr<State>& state)
{
    for (;;) {
        Task task;
        std::deque<Task> dropped;
        {
            std::lock_guard lock(state->mutex);
            if (Pool::shared().dropping())
                dropped.swap(state->queue);
            if (state->queue.empty()) {
                --state->running;
                for (auto& spent : dropped)
                    releaseOnMain(spent);
                return;
            }
            task = std::move(state->queue.front());
            state->queue.pop_front();
        }
        task();
        releaseOnMain(task);
    }
}

LimitedQueue::LimitedQueue(size_t limit) : state_(std::make_shared<State>(limit)) {}

LimitedQueue::~LimitedQueue() = default;

void LimitedQueue::async(Task task)
{
    {
        std::lock_guard lock(state_->mutex);
        state_->queue.push_back(std::move(task));
        ++gHandedOut;
        if (state_->running >= state_->limit)
            return;
        ++state_->running;
    }
    Pool::shared().add([state = state_] { runQueued(state); });
}

size_t LimitedQueue::limit() const
{
    return state_->limit;
}

void performAfterDelay(const void* target, const std::string& selector, double seconds, Task task)
{
    std::lock_guard lock(gDelayedMutex);
    auto id = std::make_shared<RunLoop::TimerId>(0);
    *id = RunLoop::main().schedule(Clock::now() + std::max(0.0, seconds), [target, id, task = std::move(task)] {
        forget(target, *id);
        task();
    });
    gDelayed.emplace(target, Delayed{selector, *id});
}

void cancelPreviousPerformRequests(const void* target)
{
    std::lock_guard lock(gDelayedMutex);
    auto [begin, end] = gDelayed.equal_range(target);
    for (auto it = begin; it != end; ++it)
        RunLoop::main().cancel(it->second.timer);
    gDelayed.erase(begin, end);
}

void cancelPreviousPerformRequests(const void* target, const std::string& selector)
{
    std::lock_guard lock(gDelayedMutex);
    auto [begin, end] = gDelayed.equal_range(target);
    for (auto it = begin; it != end;) {
        if (it->second.selector == selector) {
            RunLoop::main().cancel(it->second.timer);
            it = gDelayed.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace kit::dispatch
