#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "kit/base/RunLoop.h"
#include "kit/graphics/Geometry.h"

namespace kit {
class TextLayer;
}

// Counting additions of a text layer: the layer's text passes through 100 intermediate values to a
// new number, spaced in time and in value along one cubic Bezier curve (fast in the first third,
// slow at the end). Each counting layer has one NumberJump holding its state; the layer is held
// weakly and a destroyed NumberJump cancels its pending step. Main thread.
class NumberJump final : public std::enable_shared_from_this<NumberJump> {
public:
    // One precomputed step: seconds since the start and the value shown.
    using NumberPoint = std::pair<float, float>;
    static constexpr int kPointCount = 100;

    static std::shared_ptr<NumberJump> create(const std::shared_ptr<kit::TextLayer>& layer);
    explicit NumberJump(const std::shared_ptr<kit::TextLayer>& layer);
    ~NumberJump();

    // --- Actions ------------------------------------------------------------------------------------
    // Counts from `fromNumber` to `toNumber` over `duration` seconds.
    void jumpNumberWithDuration(double duration, int64_t fromNumber, int64_t toNumber);
    // Counts from the layer's current value (its leading integer, 0 without one) to `toNumber`, only
    // when the current value is below it.
    void jumpNumberWithDuration(double duration, int64_t toNumber);
    // Counts from the current value to the current value plus `addNumber` (of either sign).
    void jumpNumberWithDurationAddNumber(double duration, int64_t addNumber);
    // Stops counting and shows the start value again.
    void cancelJump();
    // Stops counting and shows the end value at once when it is above 0.
    void immediatelyFinish();
    bool isCounting() const { return pending_ != 0; }

    // --- State ----------------------------------------------------------------------------------------
    float getDurationTime() const { return duration_; }
    void setDurationTime(float seconds) { duration_ = seconds; }
    // Stored cut toward zero to an integer.
    double getStartNumber() const { return static_cast<double>(startNumber_); }
    void setStartNumber(double value) { startNumber_ = static_cast<int64_t>(value); }
    double getEndNumber() const { return static_cast<double>(endNumber_); }
    void setEndNumber(double value) { endNumber_ = static_cast<int64_t>(value); }
    kit::Point getStartPoint() const { return startPoint_; }
    void setStartPoint(kit::Point p) { startPoint_ = p; }
    kit::Point getControlPoint1() const { return controlPoint1_; }
    void setControlPoint1(kit::Point p) { controlPoint1_ = p; }
    kit::Point getControlPoint2() const { return controlPoint2_; }
    void setControlPoint2(kit::Point p) { controlPoint2_ = p; }
    kit::Point getControlEndPoint() const { return endPoint_; }
    void setControlEndPoint(kit::Point p) { endPoint_ = p; }
    float getLastTime() const { return lastTime_; }
    void setLastTime(float seconds) { lastTime_ = seconds; }
    int64_t getIndexNumber() const { return indexNumber_; }
    void setIndexNumber(int64_t index) { indexNumber_ = index; }
    const std::vector<NumberPoint>& getNumberPoints() const { return numberPoints_; }
    void setNumberPoints(std::vector<NumberPoint> points) { numberPoints_ = std::move(points); }

    // --- Inner steps ----------------------------------------------------------------------------------
    // Back to the first step; the layer shows the start value.
    void cleanUpValue();
    void initBezierPoints();
    // Computes the 100 steps for the current duration, start and end.
    void initPoints();
    // Shows the next step and schedules the one after it; after the last, shows the end value.
    void changeNumberBySelector();

private:
    void setLayerText(std::string text);
    void cancelPending();
    int64_t currentValue() const;

    std::weak_ptr<kit::TextLayer> layer_;
    float duration_ = 0;
    int64_t startNumber_ = 0;
    int64_t endNumber_ = 0;
    kit::Point startPoint_;
    kit::Point controlPoint1_;
    kit::Point controlPoint2_;
    kit::Point endPoint_;
    float lastTime_ = 0;
    int64_t indexNumber_ = 0;
    std::vector<NumberPoint> numberPoints_;
    kit::RunLoop::TimerId pending_ = 0;
    // Grows whenever counting stops or restarts, so a queued step text of an earlier count is dropped.
    uint64_t generation_ = 0;
};
