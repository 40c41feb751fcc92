/*
 * Exercises the main run loop and what is built on it: timers, delayed calls, posts from other
 * threads, background queues and notifications. Timer and delay tests move a virtual clock with
 * advance(), so due times are exact and no real time has to pass. Tests with real threads first
 * let the background work finish or fill up, then run the loop on the test's own thread to receive
 * the replies. State changed by main-loop closures can therefore stay unlocked, while state shared
 * with workers is atomic or under a mutex.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "kit/base/Clock.h"
#include "kit/base/Dispatch.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Timer.h"
#include "kit/testing/VirtualClock.h"

namespace {

using kit::Clock;
using kit::RunLoop;
using kit::Timer;

class RunLoopTest : public kit::testing::VirtualClockTest {};

TEST_F(RunLoopTest, RepeatingTimerFiresOncePerIntervalAtItsOwnTime)
{
    const double start = Clock::now();
    std::vector<double> firedAt;
    // The callback reads the clock itself, so one advance(60) has to stop at each due time. A
    // clock that jumped straight to the end would record 60 for every firing.
    auto timer = Timer::scheduled(10, true, [&](Timer&) { firedAt.push_back(Clock::now() - start); });
    advance(60);
    EXPECT_EQ(firedAt, (std::vector<double>{10, 20, 30, 40, 50, 60}));
    timer->invalidate();
}

TEST_F(RunLoopTest, TimerInvalidatedInsideItsCallbackNeverFiresAgain)
{
    int fired = 0;
    // The returned pointer is dropped, so the callback stops the timer through its argument. Ten
    // intervals fit into the advance below, which leaves nine chances for a wrong second firing.
    Timer::scheduled(1, true, [&](Timer& t) {
        ++fired;
        t.invalidate();
    });
    advance(10);
    EXPECT_EQ(fired, 1);
}

TEST_F(RunLoopTest, PausedTimerFiresAfterResume)
{
    int fired = 0;
    auto timer = Timer::scheduled(5, true, [&](Timer&) { ++fired; });
    // Moving the fire date to never pauses the timer without invalidating it. Setting the date to
    // now makes it due with no clock movement, and the interval then counts from there: paused at
    // 0, resumed at 30, fired again at 35.
    timer->setFireDate(Timer::never);
    advance(30);
    EXPECT_EQ(fired, 0);
    timer->setFireDate(Clock::now());
    runUntilIdle();
    EXPECT_EQ(fired, 1);
    advance(5);
    EXPECT_EQ(fired, 2);
    timer->invalidate();
}

TEST_F(RunLoopTest, OneShotTimerFiresOnceAndReleasesItself)
{
    int fired = 0;
    std::weak_ptr<Timer> weak;
    {
        auto timer = Timer::scheduled(2, false, [&](Timer&) { ++fired; });
        // A weak pointer does not own the timer, so after this block the loop's reference is what
        // keeps it alive. Once the single firing is done, that reference must be gone too.
        weak = timer;
    }
    EXPECT_FALSE(weak.expired()) << "the loop keeps a scheduled timer alive";
    advance(10);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(weak.expired());
}

TEST_F(RunLoopTest, DelayedCallsRunInTimeOrderAndCancelledOnesNever)
{
    std::vector<int> order;
    int owner = 0, other = 0;
    kit::dispatch::after(3, [&] { order.push_back(3); });
    kit::dispatch::after(1, [&] { order.push_back(1); });
    kit::dispatch::performAfterDelay(&owner, "refresh", 2, [&] { order.push_back(99); });
    kit::dispatch::performAfterDelay(&owner, "hide", 2, [&] { order.push_back(2); });
    kit::dispatch::performAfterDelay(&other, "refresh", 2.5, [&] { order.push_back(25); });
    // Cancelling matches owner and name together: 99 goes, while the same owner's "hide" and the
    // other owner's "refresh" stay. The due times left are 1, 2, 2.5 and 3, so 1.5 seconds yield 1
    // and the next 5 yield 2, 25, 3.
    kit::dispatch::cancelPreviousPerformRequests(&owner, "refresh");
    advance(1.5);
    EXPECT_EQ(order, (std::vector<int>{1}));
    advance(5);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 25, 3}));

    order.clear();
    kit::dispatch::performAfterDelay(&owner, "a", 1, [&] { order.push_back(1); });
    kit::dispatch::performAfterDelay(&owner, "b", 1, [&] { order.push_back(2); });
    // Without a name, the call drops both of this owner's pending requests.
    kit::dispatch::cancelPreviousPerformRequests(&owner);
    advance(5);
    EXPECT_TRUE(order.empty());
}

TEST_F(RunLoopTest, PostsFromAnotherThreadRunOnTheMainLoopInOrder)
{
    std::vector<int> seen;
    std::atomic<bool> offMain{false};
    std::thread producer([&] {
        for (int i = 0; i < 100; ++i)
            kit::dispatch::main([&, i] {
                if (!RunLoop::main().isMainThread())
                    offMain = true;
                seen.push_back(i);
            });
    });
    // The producer has ended before the loop runs, so all 100 posts are waiting by then and must
    // come out in the order they were posted.
    producer.join();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return seen.size() == 100; }, 180));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(seen[i], i);
    EXPECT_FALSE(offMain);
}

TEST_F(RunLoopTest, BackgroundWorkReportsBackOnTheMainThread)
{
    std::atomic<int> sum{0};
    // A plain int is enough here because it changes on the main thread alone; sum is added to by
    // the workers and has to be atomic.
    int deliveries = 0;
    for (int i = 1; i <= 10; ++i)
        kit::dispatch::async([&, i] {
            sum += i;
            kit::dispatch::main([&] { ++deliveries; });
        });
    kit::dispatch::drainBackground();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return deliveries == 10; }, 180));
    EXPECT_EQ(sum, 55);

    std::vector<int> serial;
    {
        // The tasks append to an unlocked vector, which works because the queue runs them one
        // after another and its destructor waits for them. The vector may be read only after this
        // block.
        kit::dispatch::SerialQueue queue("XQIMParser.queue");
        for (int i = 0; i < 50; ++i)
            queue.async([&, i] { serial.push_back(i); });
    } // the destructor finishes the queue
    ASSERT_EQ(serial.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(serial[i], i);
}

// A limited queue runs every task once, never more than its limit at a time, and (with a limit of
// one) in the order they were added; tasks still queued when the queue goes run all the same.
TEST_F(RunLoopTest, LimitedQueueRunsEveryTaskOnceWithinItsLimit)
{
    for (size_t limit : {size_t{1}, size_t{3}}) {
        SCOPED_TRACE(limit);
        constexpr int kTasks = 40;
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false;
        std::atomic<int> running{0}, mostAtOnce{0};
        std::vector<int> started, delivered;
        bool filled = false;
        {
            kit::dispatch::LimitedQueue queue(limit);
            EXPECT_EQ(queue.limit(), limit);
            for (int i = 0; i < kTasks; ++i)
                queue.async([&, i] {
                    const int now = ++running;
                    // Raises the maximum without a lock. A failed exchange reloads most, so the
                    // loop ends when this task has stored its count or another has stored one at
                    // least as high: with now 3 and most 1, losing to a task that wrote 2 means
                    // trying again against 2.
                    for (int most = mostAtOnce; now > most && !mostAtOnce.compare_exchange_weak(most, now);) {
                    }
                    {
                        // The mutex guards started and open. Waiting releases it, so the other
                        // tasks can register while the first ones are held, and those held still
                        // count in running.
                        std::unique_lock lock(mutex);
                        started.push_back(i);
                        changed.notify_all();
                        // The first tasks wait until the test has seen the queue full.
                        changed.wait(lock, [&] { return open; });
                    }
                    --running;
                    kit::dispatch::main([&, i] { delivered.push_back(i); });
                });
            // Declared after the queue, this lock is destroyed before it, so the mutex is free
            // while the queue is torn down. The tasks are still held at that point, so the queue's
            // destructor must not wait for them, unlike the serial queue's.
            std::unique_lock lock(mutex);
            // A bound against a hang only: the first `limit` tasks start at once.
            filled = changed.wait_for(lock, std::chrono::seconds(120), [&] { return started.size() >= limit; });
        } // the queue goes with most of its tasks still queued
        {
            std::lock_guard lock(mutex);
            EXPECT_TRUE(filled);
            EXPECT_EQ(started.size(), limit);
            open = true;
        }
        changed.notify_all();
        kit::dispatch::drainBackground();
        RunLoop::main().runUntilIdle();
        // Equality holds in both directions: the held tasks prove that the limit was reached, and
        // the queue may not exceed it.
        EXPECT_EQ(mostAtOnce, int(limit));
        std::vector<int> all(kTasks);
        for (int i = 0; i < kTasks; ++i)
            all[size_t(i)] = i;
        // Order is promised for a limit of one, and has to be compared before the sort below
        // destroys it. With three at a time, just the set of tasks is fixed.
        if (limit == 1) {
            EXPECT_EQ(started, all);
            EXPECT_EQ(delivered, all);
        }
        std::sort(started.begin(), started.end());
        std::sort(delivered.begin(), delivered.end());
        EXPECT_EQ(started, all);
        EXPECT_EQ(delivered, all);
    }
}

// A background closure may hold the last reference to a main-thread object (its reply to the main
// loop ran and dropped its own copy first): the object is still torn down on the main thread.
TEST_F(RunLoopTest, WhatABackgroundTaskHeldIsReleasedOnTheMainThread)
{
    struct Owned {
        // Written from the destructor to tell which thread ran it. A default thread id stands for
        // no thread, so the variable keeps that value until the object is destroyed.
        std::thread::id* destroyedOn = nullptr;
        ~Owned() { *destroyedOn = std::this_thread::get_id(); }
    };
    enum class Queue { pool, serial, limited };
    for (Queue kind : {Queue::pool, Queue::serial, Queue::limited}) {
        SCOPED_TRACE(int(kind));
        std::thread::id destroyedOn;
        auto owned = std::make_shared<Owned>();
        owned->destroyedOn = &destroyedOn;
        std::atomic<bool> ran{false};
        // Ownership moves into the closure, and the closure is moved into the queue, so this frame
        // keeps no reference that could delay the destruction or decide its thread.
        auto task = [owned = std::move(owned), &ran] { ran = true; }; // the only reference
        if (kind == Queue::serial) {
            // This branch needs no drain, since leaving it destroys the queue, which finishes its
            // tasks first.
            kit::dispatch::SerialQueue queue("kiv.test.release");
            queue.async(std::move(task));
        } else if (kind == Queue::limited) {
            kit::dispatch::LimitedQueue queue(2);
            queue.async(std::move(task));
            kit::dispatch::drainBackground();
        } else {
            kit::dispatch::async(std::move(task));
            kit::dispatch::drainBackground();
        }
        ASSERT_TRUE(ran);
        EXPECT_EQ(destroyedOn, std::thread::id()); // not on the worker
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(destroyedOn, std::this_thread::get_id());
    }
}

TEST_F(RunLoopTest, RunUntilIdleStopsAtTheStepBoundForALoopThatFeedsItself)
{
    // Each run posts the next one, so the loop never becomes idle and must give up after 1000
    // steps, returning false.
    std::function<void()> again = [&] { RunLoop::main().post(again); };
    RunLoop::main().post(again);
    EXPECT_FALSE(RunLoop::main().runUntilIdle(1000));
    // A post is still queued here and refers to the local closure, so the loop is emptied before
    // that variable goes out of scope.
    RunLoop::main().reset();
}

TEST(NotificationCenterTest, DeliversByNameAndSenderUntilTheTokenGoes)
{
    kit::NotificationCenter center;
    auto sender = std::make_shared<int>(1);
    auto stranger = std::make_shared<int>(2);
    std::vector<std::string> got;
    // The user info may be missing, as in the stranger's post, so its type is checked before the
    // key is read; the entry is then "any:" with nothing after it.
    auto any = center.addObserver("kNotificationInitFinished", [&](const kit::Notification& n) {
        got.push_back("any:" + (n.userInfo.is_object() ? n.userInfo.value("k", std::string()) : std::string()));
    });
    auto fromSender = center.addObserver(
        "kNotificationInitFinished", [&](const kit::Notification&) { got.push_back("sender"); }, sender.get());
    auto everything = center.addObserver("", [&](const kit::Notification& n) { got.push_back("all:" + n.name); });

    center.post("kNotificationInitFinished", sender, {{"k", "v"}});
    center.post("kNotificationInitFinished", stranger);
    center.post("other");
    // Observers are called in the order they were added. The stranger's post skips the observer
    // bound to a sender, and the post named "other" reaches just the third one.
    EXPECT_EQ(got, (std::vector<std::string>{"any:v", "sender", "all:kNotificationInitFinished",
                                             "any:", "all:kNotificationInitFinished", "all:other"}));

    got.clear();
    any.reset();
    {
        // The registration follows the moved token and ends with it at the closing brace, which
        // leaves one observer for the next post.
        auto moved = std::move(fromSender);
    }
    center.post("kNotificationInitFinished", sender);
    EXPECT_EQ(got, (std::vector<std::string>{"all:kNotificationInitFinished"}));
}

TEST(NotificationCenterTest, AnObserverRemovedDuringDeliveryIsNotCalled)
{
    kit::NotificationCenter center;
    kit::ObserverToken second;
    int secondCalls = 0;
    // The first observer removes the second in the middle of the same delivery. A center that
    // walked a copied list without checking who is still registered would call the second one
    // anyway.
    auto first = center.addObserver("n", [&](const kit::Notification&) { second.reset(); });
    second = center.addObserver("n", [&](const kit::Notification&) { ++secondCalls; });
    center.post("n");
    EXPECT_EQ(secondCalls, 0);
}

} // namespace
