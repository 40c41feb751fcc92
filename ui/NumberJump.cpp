/*
 * Turns a count into a table of 100 points of time and value and walks through it with one timer
 * at a time. A jump cancels the old step, stores duration, start and end, rebuilds the table and
 * takes the first step. Each step queues its text and schedules the next, until the index passes
 * the table and the end value is set.
 */
#include "ui/NumberJump.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kit/base/Clock.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Text.h"
#include "kit/base/WeakAction.h"
#include "kit/ui/TextLayer.h"

namespace {

std::string formatNoFraction(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return buffer;
}

// One coordinate of the cubic Bezier curve in its polynomial form.
double bezier(double p0, double p1, double p2, double p3, double t)
{
    double c = 3.0 * (p1 - p0);
    double b = 3.0 * (p2 - p1) - c;
    double a = p3 - p0 - c - b;
    return a * t * t * t + b * t * t + c * t + p0;
}

} // namespace

std::shared_ptr<NumberJump> NumberJump::create(const std::shared_ptr<kit::TextLayer>& layer)
{
    return std::make_shared<NumberJump>(layer);
}

NumberJump::NumberJump(const std::shared_ptr<kit::TextLayer>& layer) : layer_(layer) {}

NumberJump::~NumberJump()
{
    cancelPending();
}

void NumberJump::jumpNumberWithDuration(double duration, int64_t fromNumber, int64_t toNumber)
{
    cancelPending();
    setDurationTime(static_cast<float>(duration));
    setStartNumber(static_cast<double>(fromNumber));
    setEndNumber(static_cast<double>(toNumber));
    // The three setters must come first: this shows the start value, and initPoints reads all
    // three.
    cleanUpValue();
    initPoints();
    changeNumberBySelector();
}

void NumberJump::jumpNumberWithDuration(double duration, int64_t toNumber)
{
    int64_t current = currentValue();
    // A target at or below the current value returns before anything is cancelled, so a running
    // count goes on.
    if (current >= toNumber)
        return;
    jumpNumberWithDuration(duration, current, toNumber);
}

void NumberJump::jumpNumberWithDurationAddNumber(double duration, int64_t addNumber)
{
    int64_t current = currentValue();
    jumpNumberWithDuration(duration, current, current + addNumber);
}

void NumberJump::cancelJump()
{
    cancelPending();
    cleanUpValue();
}

void NumberJump::immediatelyFinish()
{
    cancelPending();
    lastTime_ = 0;
    indexNumber_ = 0;
    // The end is 0 before the first count, and the layer's text is then left alone.
    if (endNumber_ > 0)
        setLayerText(formatNoFraction(getEndNumber()));
}

void NumberJump::cleanUpValue()
{
    lastTime_ = 0;
    indexNumber_ = 0;
    setLayerText(formatNoFraction(getStartNumber()));
}

void NumberJump::initBezierPoints()
{
    startPoint_ = {0, 0};
    controlPoint1_ = {0.25, 0.1};
    controlPoint2_ = {0.25, 1.0};
    endPoint_ = {1.0, 1.0};
}

void NumberJump::initPoints()
{
    initBezierPoints();
    std::vector<NumberPoint> points;
    points.reserve(kPointCount);
    double span = getEndNumber() - getStartNumber();
    for (int i = 0; i < kPointCount; ++i) {
        // The step is 1/99, so that the first point has t = 0 and the last t = 1.
        double t = i * (1.0 / (kPointCount - 1));
        double x = bezier(startPoint_.x, controlPoint1_.x, controlPoint2_.x, endPoint_.x, t);
        double y = bezier(startPoint_.y, controlPoint1_.y, controlPoint2_.y, endPoint_.y, t);
        // The curve's x scales the time and its y the value. From 0 to 100 in 2 seconds, point 33
        // has t = 1/3, x = 0.204 and y = 0.304, which gives 0.41 seconds and the value 30.4, shown
        // as 30.
        points.emplace_back(static_cast<float>(x * duration_), static_cast<float>(y * span + getStartNumber()));
    }
    numberPoints_ = std::move(points);
}

void NumberJump::changeNumberBySelector()
{
    pending_ = 0;
    if (indexNumber_ >= kPointCount || indexNumber_ >= static_cast<int64_t>(numberPoints_.size())) {
        // A step text still queued must not overwrite the end value.
        ++generation_;
        // Taken from the stored integer, as the float points are exact only up to 16777216.
        setLayerText(formatNoFraction(getEndNumber()));
        return;
    }
    NumberPoint point = numberPoints_[static_cast<size_t>(indexNumber_)];
    ++indexNumber_;
    auto value = static_cast<int64_t>(point.second);
    float previous = lastTime_;
    lastTime_ = point.first;

    // The step's text reaches the layer through the main queue, as the counting may run elsewhere.
    std::weak_ptr<NumberJump> weak = weak_from_this();
    uint64_t generation = generation_;
    std::string text = kit::integerText(value);
    kit::dispatch::main([weak, generation, text] {
        auto self = weak.lock();
        if (self && self->generation_ == generation)
            self->setLayerText(text);
    });

    // Points hold times since the start, so the wait is the difference to the previous point; a
    // negative one becomes 0.
    double delay = std::max(0.0, static_cast<double>(point.first) - static_cast<double>(previous));
    pending_ = kit::RunLoop::main().schedule(kit::Clock::now() + delay,
                                             kit::weakAction(weak, &NumberJump::changeNumberBySelector));
}

void NumberJump::setLayerText(std::string text)
{
    if (auto layer = layer_.lock())
        layer->setString(std::move(text));
}

void NumberJump::cancelPending()
{
    // Raised even without a timer, since a text may still wait in the main queue.
    ++generation_;
    if (pending_ != 0) {
        kit::RunLoop::main().cancel(pending_);
        pending_ = 0;
    }
}

int64_t NumberJump::currentValue() const
{
    auto layer = layer_.lock();
    return layer ? kit::integerValue(layer->string()) : 0;
}
