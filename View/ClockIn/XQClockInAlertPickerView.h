#pragma once

#include <memory>

#include "kit/base/Date.h"
#include "kit/ui/View.h"

namespace kit {
class Button;
class Label;
class Switch;
} // namespace kit

class XQClockInAlertPickerViewDelegate {
public:
    virtual ~XQClockInAlertPickerViewDelegate() = default;
    virtual void clockInAlertPickerViewDidSwitch(bool on) { (void)on; }
};

// The daily reminder panel of a clock-in: "每日提醒" with a switch, and under it the reminder's time of
// day with steppers for the hour and the minute. Screen width × 260. While the switch is off the
// time part is transparent and takes no touches.
class XQClockInAlertPickerView final : public kit::View {
public:
    static constexpr double kHeight = 260;

    static std::shared_ptr<XQClockInAlertPickerView> initInPublish(bool inPublish);

    std::weak_ptr<XQClockInAlertPickerViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQClockInAlertPickerViewDelegate> delegate) { delegate_ = std::move(delegate); }
    bool inPublish() const { return inPublish_; }
    bool switchOn() const;
    // Sets the switch (animated) and shows or hides the time part.
    void setSwitchOn(bool on);
    kit::Date alertDate() const { return alertDate_; }
    void setAlertDate(kit::Date date);
    // The member flips the switch.
    void switchFlipped();
    // The steppers: a signed number of hours or minutes.
    void stepHour(int delta);
    void stepMinute(int delta);

    const std::shared_ptr<kit::Switch>& alertSwitch() const { return switch_; }
    const std::shared_ptr<kit::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<kit::View>& pickerView() const { return picker_; }

protected:
    friend class kit::Creation;
    explicit XQClockInAlertPickerView(bool inPublish);
    void setup() override;

private:
    void showTimeOfDay();

    std::weak_ptr<XQClockInAlertPickerViewDelegate> delegate_;
    bool inPublish_ = false;
    kit::Date alertDate_ = 0;
    std::shared_ptr<kit::Label> titleLabel_;
    std::shared_ptr<kit::Switch> switch_;
    std::shared_ptr<kit::View> picker_;
    std::shared_ptr<kit::Label> timeLabel_;
};
