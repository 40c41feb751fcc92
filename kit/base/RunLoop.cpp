/*
 * Runs posted closures and timed closures for one thread, keeping the shared state in Impl behind
 * a single mutex. post() and schedule() store work under the lock, then notify the condition
 * variable and the host's hook after releasing it. run(), runUntil() and runFor() on the real
 * clock share one cycle: runUntilIdle() drains posts and due timers, then Impl::waitFor() sleeps
 * until something arrives or the time is up. Tasks run with the mutex released, so they may post,
 * schedule or cancel on the same loop.
 */
#include "kit/base/RunLoop.h"

#include <cassert>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "kit/base/Clock.h"

namespace kit {

struct RunLoop::Impl {
    // Orders timers by fire time, then by id. Ids grow with each schedule() call, so two timers at
    // 5.0 with ids 3 and 4 run as 3, then 4.
    struct Key {
        double fireAt;
        TimerId id;
        bool operator<(const Key& o) const { return fireAt != o.fireAt ? fireAt < o.fireAt : id < o.id; }
    };

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<Task> posted;
    uint64_t postedCount = 0; // every post, for tests
    std::map<Key, Task> timers;
    // Maps an id to its fire time so that cancel() can rebuild the full key from the id alone.
    // Entries must come and go together with those in `timers`.
    std::unordered_map<TimerId, double> timerDates;
    TimerId nextTimerId = 1;
    bool stopRequested = false;
    // Remembers a wakeUp() that arrives while nothing is waiting; the next waitFor() returns at
    // once and clears it.
    bool woken = false;
    std::shared_ptr<std::function<void()>> externalWake;
    std::thread::id mainThread = std::this_thread::get_id();

    // Runs the tasks queued so far (not the ones they post). Returns how many ran.
    int runPosted()
    {
        std::deque<Task> batch;
        {
            std::lock_guard lock(mutex);
            // Taking the whole queue in one swap lets the tasks run without the lock, which post()
            // needs to take.
            batch.swap(posted);
        }
        for (auto& task : batch)
            task();
        return static_cast<int>(batch.size());
    }

    // Takes the earliest timer when it is due at `now`.
    bool takeDue(double now, Task& out)
    {
        std::lock_guard lock(mutex);
        if (timers.empty() || timers.begin()->first.fireAt > now)
            return false;
        auto it = timers.begin();
        out = std::move(it->second);
        // Both entries go before the task runs, so inside its own callback isScheduled() is
        // already false and cancel() finds nothing.
        timerDates.erase(it->first.id);
        timers.erase(it);
        return true;
    }

    double nextFireAt() const
    {
        std::lock_guard lock(mutex);
        return timers.empty() ? std::numeric_limits<double>::infinity() : timers.begin()->first.fireAt;
    }

    void notifyExternal()
    {
        std::shared_ptr<std::function<void()>> wakeHost;
        {
            std::lock_guard lock(mutex);
            // The copied pointer keeps the hook alive should setExternalWake() replace it during
            // the call below, which is made without the lock.
            wakeHost = externalWake;
        }
        if (wakeHost && *wakeHost)
            (*wakeHost)();
    }

    // Waits for a post, a wake-up or `seconds` of real time.
    void waitFor(double seconds)
    {
        std::unique_lock lock(mutex);
        if (!posted.empty() || woken || stopRequested) {
            woken = false;
            return;
        }
        if (seconds > 0) {
            // With no timers the wait can be infinite, which the clock's duration cannot hold,
            // hence the cap. Callers loop, so waking early costs only one more pass.
            auto span = std::chrono::duration<double>(std::min(seconds, 3600.0));
            wake.wait_for(lock, span, [&] { return !posted.empty() || woken || stopRequested; });
        }
        woken = false;
    }
};

RunLoop& RunLoop::main()
{
    // Never destroyed: background threads may still post while the process exits.
    static RunLoop* loop = new RunLoop();
    return *loop;
}

RunLoop::RunLoop() : impl_(std::make_unique<Impl>()) {}
RunLoop::~RunLoop() = default;

void RunLoop::post(Task task)
{
    {
        std::lock_guard lock(impl_->mutex);
        impl_->posted.push_back(std::move(task));
        ++impl_->postedCount;
    }
    impl_->wake.notify_all();
    impl_->notifyExternal();
}

RunLoop::TimerId RunLoop::schedule(double fireAt, Task task)
{
    TimerId id;
    {
        std::lock_guard lock(impl_->mutex);
        id = impl_->nextTimerId++;
        impl_->timers.emplace(Impl::Key{fireAt, id}, std::move(task));
        impl_->timerDates.emplace(id, fireAt);
    }
    impl_->wake.notify_all();
    impl_->notifyExternal();
    return id;
}

void RunLoop::cancel(TimerId id)
{
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->timerDates.find(id);
    if (it == impl_->timerDates.end())
        return;
    impl_->timers.erase(Impl::Key{it->second, id});
    impl_->timerDates.erase(it);
}

bool RunLoop::isScheduled(TimerId id) const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->timerDates.count(id) != 0;
}

bool RunLoop::runUntilIdle(int maxSteps)
{
    for (int step = 0; step < maxSteps; ++step) {
        int ran = impl_->runPosted();
        Task due;
        // At most one timer runs per step, so whatever it posts runs before the next due timer.
        if (impl_->takeDue(Clock::now(), due)) {
            due();
            ++ran;
        }
        if (ran == 0)
            return true;
    }
    return false;
}

void RunLoop::advance(double seconds)
{
    assert(Clock::isVirtual() && "RunLoop::advance needs the virtual clock");
    // Example: at 100 with timers at 103 and 107, advance(10) steps the clock to 103, 107 and
    // finally 110, running each timer at its own time. Negative spans count as zero.
    const double target = Clock::now() + std::max(0.0, seconds);
    runUntilIdle();
    // A repeating timer with a tiny interval could otherwise spin for ever; bound the firings.
    for (long guard = 0; guard < 50'000'000; ++guard) {
        const double next = impl_->nextFireAt();
        if (next > target)
            break;
        // An overdue timer runs at the current time; the clock must not be set back to its date.
        if (next > Clock::now())
            Clock::setVirtualNow(next);
        runUntilIdle();
    }
    Clock::setVirtualNow(target);
    runUntilIdle();
}

void RunLoop::runFor(double seconds)
{
    if (Clock::isVirtual()) {
        advance(seconds);
        return;
    }
    const double deadline = Clock::monotonic() + seconds;
    for (;;) {
        runUntilIdle();
        const double left = deadline - Clock::monotonic();
        if (left <= 0)
            return;
        impl_->waitFor(std::min(left, std::max(0.0, secondsUntilNextTimer())));
    }
}

bool RunLoop::runUntil(const std::function<bool()>& done, double timeoutSeconds)
{
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(timeoutSeconds));
    for (;;) {
        runUntilIdle();
        if (done())
            return true;
        const double left = duration<double>(deadline - steady_clock::now()).count();
        if (left <= 0)
            return done();
        double wait = left;
        // On the virtual clock the distance to a timer says nothing about real time, so only the
        // real clock shortens the wait.
        if (!Clock::isVirtual())
            wait = std::min(wait, std::max(0.0, secondsUntilNextTimer()));
        // The cap has done() checked again about every 50 ms, even when its condition changes
        // without a post or a wake-up.
        impl_->waitFor(std::min(wait, 0.05));
    }
}

void RunLoop::run()
{
    {
        std::lock_guard lock(impl_->mutex);
        // A stop request left over from before this call is discarded.
        impl_->stopRequested = false;
    }
    for (;;) {
        runUntilIdle();
        {
            std::lock_guard lock(impl_->mutex);
            // Looked at only between passes, so a task that calls stop() does not cut off the
            // tasks queued behind it.
            if (impl_->stopRequested) {
                impl_->stopRequested = false;
                return;
            }
        }
        double wait = Clock::isVirtual() ? 3600.0 : std::max(0.0, secondsUntilNextTimer());
        impl_->waitFor(wait);
    }
}

void RunLoop::stop()
{
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopRequested = true;
    }
    impl_->wake.notify_all();
}

void RunLoop::setExternalWake(std::function<void()> wake)
{
    std::lock_guard lock(impl_->mutex);
    impl_->externalWake = wake ? std::make_shared<std::function<void()>>(std::move(wake)) : nullptr;
}

void RunLoop::wakeUp()
{
    {
        std::lock_guard lock(impl_->mutex);
        impl_->woken = true;
    }
    impl_->wake.notify_all();
}

double RunLoop::secondsUntilNextTimer() const
{
    return impl_->nextFireAt() - Clock::now();
}

bool RunLoop::hasPendingTasks() const
{
    std::lock_guard lock(impl_->mutex);
    return !impl_->posted.empty();
}

uint64_t RunLoop::postedCount() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->postedCount;
}

bool RunLoop::isMainThread() const
{
    return std::this_thread::get_id() == impl_->mainThread;
}

void RunLoop::reset()
{
    std::deque<Task> posted;
    std::map<Impl::Key, Task> timers;
    {
        std::lock_guard lock(impl_->mutex);
        posted.swap(impl_->posted);
        timers.swap(impl_->timers);
        // The id counter is left alone, so an id from before the reset cannot match a later timer.
        impl_->timerDates.clear();
        impl_->stopRequested = false;
        impl_->woken = false;
    }
    // The dropped closures are destroyed here, outside the lock: they may own objects whose
    // destructors cancel timers.
}

} // namespace kit
