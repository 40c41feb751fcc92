#include "kit/base/Timer.h"

#include <cmath>

#include "kit/base/Clock.h"

namespace kit {
namespace {

// The platform treats a non-positive interval as a tenth of a millisecond.
double sanitizedInterval(double interval)
{
    return interval > 0 ? interval : 0.0001;
}

} // namespace

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, Callback callback)
{
    auto timer = std::make_shared<Timer>(interval, repeats, std::move(callback));
    timer->retainedByLoop_ = timer;
    timer->fireDate_ = Clock::now() + timer->interval_;
    timer->arm();
    return timer;
}

Timer::Timer(double interval, bool repeats, Callback callback)
    : interval_(sanitizedInterval(interval)), repeats_(repeats), callback_(std::move(callback))
{}

Timer::~Timer()
{
    if (pending_ != 0)
        RunLoop::main().cancel(pending_);
}

void Timer::arm()
{
    if (pending_ != 0) {
        RunLoop::main().cancel(pending_);
        pending_ = 0;
    }
    if (!valid_ || std::isinf(fireDate_))
        return;
    std::weak_ptr<Timer> weak = weak_from_this();
    pending_ = RunLoop::main().schedule(fireDate_, [weak] {
        if (auto self = weak.lock())
            self->onDue();
    });
}

void Timer::onDue()
{
    pending_ = 0;
    if (!valid_)
        return;
    auto keep = shared_from_this();
    const double firedFor = fireDate_;
    if (callback_)
        callback_(*this);
    if (!valid_)
        return;
    if (!repeats_) {
        invalidate();
        return;
    }
    // The callback may have moved the fire date itself (pause or resume); then it is armed already.
    if (pending_ != 0 || fireDate_ != firedFor)
        return;
    const double now = Clock::now();
    fireDate_ = firedFor + interval_;
    if (fireDate_ <= now) // late on the real clock: skip the missed firings
        fireDate_ += std::ceil((now - fireDate_) / interval_ + 1e-9) * interval_;
    arm();
}

void Timer::invalidate()
{
    if (!valid_)
        return;
    valid_ = false;
    if (pending_ != 0) {
        RunLoop::main().cancel(pending_);
        pending_ = 0;
    }
    callback_ = nullptr;
    auto release = std::move(retainedByLoop_); // may destroy this at the end of the scope
}

void Timer::setFireDate(double date)
{
    fireDate_ = date;
    arm();
}

void Timer::fire()
{
    if (!valid_)
        return;
    auto keep = shared_from_this();
    if (callback_)
        callback_(*this);
    if (valid_ && !repeats_)
        invalidate();
}

} // namespace kit
