#pragma once

#include <functional>
#include <limits>
#include <memory>

#include "kit/base/RunLoop.h"

namespace kit {

// A timer on the main run loop. While valid the loop keeps it alive; invalidate() releases it.
// The callback should capture weak pointers to its owner.
class Timer final : public std::enable_shared_from_this<Timer> {
public:
    using Callback = std::function<void(Timer&)>;

    // The fire date that pauses a timer ("distant future").
    static constexpr double never = std::numeric_limits<double>::infinity();

    // Schedules a timer that first fires `interval` seconds from now.
    static std::shared_ptr<Timer> scheduled(double interval, bool repeats, Callback callback);

    void invalidate();
    bool isValid() const { return valid_; }

    double interval() const { return interval_; }
    bool repeats() const { return repeats_; }

    // Moves the next firing: Timer::never pauses, Clock::now() resumes at once.
    void setFireDate(double date);
    double fireDate() const { return fireDate_; }

    // Fires now, out of schedule; a non-repeating timer is invalidated by it.
    void fire();

    // Kept for callers that set it; the loop fires timers exactly on time.
    double tolerance = 0;

    Timer(double interval, bool repeats, Callback callback);
    ~Timer();

private:
    void arm();
    void onDue();

    double interval_;
    bool repeats_;
    Callback callback_;
    bool valid_ = true;
    double fireDate_ = never;
    RunLoop::TimerId pending_ = 0;
    std::shared_ptr<Timer> retainedByLoop_;
};

} // namespace kit
