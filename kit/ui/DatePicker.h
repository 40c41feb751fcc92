#pragma once

#include <array>
#include <memory>
#include <string>

#include "kit/base/Date.h"
#include "kit/base/Timer.h"
#include "kit/ui/Control.h"

namespace kit {

enum class DatePickerMode { time };

// A date picker in time mode: an hour wheel (00-23) and a minute wheel (00-59), both endless, the
// chosen row in the band across the middle. A drag turns the wheel under the finger; when the finger
// lifts the wheel runs on to the nearest row over kSnapDuration on the kit clock, and a wheel that
// then rests on another row than before sends valueChanged once. The picked time is the time of day
// of `date()` in the process's time zone; the day of the date set last is kept. Setting the date
// moves the wheels at once, sends nothing and stops a running snap.
class DatePicker : public Control {
public:
    static constexpr double kDefaultHeight = 215;
    static constexpr double kRowHeight = 36;
    static constexpr double kSnapDuration = 0.2;

    static std::shared_ptr<DatePicker> create(const Rect& frame = {});
    ~DatePicker() override;

    DatePickerMode datePickerMode() const { return mode_; }
    void setDatePickerMode(DatePickerMode mode) { mode_ = mode; }

    Date date() const { return date_; }
    void setDate(Date date);

    // The rows the wheels rest on (hour 0-23, minute 0-59).
    int hour() const { return rowOf(0); }
    int minute() const { return rowOf(1); }
    // True while a wheel is dragged or running on to its row.
    bool isTurning() const { return tracking_ >= 0 || snapTimer_ != nullptr; }

    Size sizeThatFits(Size size) const override;
    bool beginTrackingWithTouch(const Touch& touch, const Event* event) override;
    bool continueTrackingWithTouch(const Touch& touch, const Event* event) override;
    void endTrackingWithTouch(const Touch* touch, const Event* event) override;
    void cancelTrackingWithEvent(const Event* event) override;

protected:
    friend class Creation;
    explicit DatePicker(const Rect& frame);
    void draw(Canvas& canvas, const Rect& rect) override;

private:
    struct Wheel {
        int rows = 0;
        double offset = 0; // in rows; the row at the band is round(offset) mod rows
    };

    int rowOf(int wheel) const;
    Rect wheelRect(int wheel) const;
    void startSnap();
    void snapStep();
    void settle();
    void drawWheel(Canvas& canvas, int wheel) const;

    DatePickerMode mode_ = DatePickerMode::time;
    Date date_ = 0;
    std::array<Wheel, 2> wheels_{Wheel{24, 0}, Wheel{60, 0}};
    int tracking_ = -1; // the wheel under the finger
    double lastY_ = 0;
    std::array<int, 2> restingRows_{0, 0};
    // The snap in progress: from where to where, started when.
    std::array<double, 2> snapFrom_{0, 0};
    std::array<double, 2> snapTo_{0, 0};
    double snapStart_ = 0;
    std::shared_ptr<Timer> snapTimer_;
};

} // namespace kit
