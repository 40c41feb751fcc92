#pragma once

#include <memory>

#include "kit/base/Date.h"
#include "kit/ui/View.h"

namespace kit {
class DatePicker;
class Label;
class Switch;
} // namespace kit

class XQClockInAlertPickerViewDelegate {
public:
    virtual ~XQClockInAlertPickerViewDelegate() = default;
    virtual void clockInAlertPickerViewDidSwitch(bool on) { (void)on; }
};

// The daily clock-in reminder control: a 45-point row "每日打卡提醒" with a switch, and under it a
// 215-point time picker; screen width × 260. It only collects the choice (`switchOn`, `alertDate`)
// and tells its delegate of the member's switch flips. While the switch is off the time picker is
// transparent and takes no touches. In publish mode the top separator is hidden and the bottom one
// starts 15 points in.
class XQClockInAlertPickerView final : public kit::View {
public:
    static constexpr double kHeight = 260;
    static constexpr double kRowHeight = 45;
    static constexpr double kFadeDuration = 0.25;

    static std::shared_ptr<XQClockInAlertPickerView> initInPublish(bool inPublish);

    std::weak_ptr<XQClockInAlertPickerViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<XQClockInAlertPickerViewDelegate> delegate) { delegate_ = std::move(delegate); }
    bool inPublish() const { return inPublish_; }

    bool switchOn() const;
    // Turns the switch (animated), shows or hides the time picker at once; tells nobody.
    void setSwitchOn(bool on);
    kit::Date alertDate() const;
    // Puts the date into the time picker without animation.
    void setAlertDate(kit::Date date);

    // The controls' actions.
    void switchChanged();
    void datePickerChanged();

    const std::shared_ptr<kit::Label>& label() const { return label_; }
    const std::shared_ptr<kit::Switch>& switcher() const { return switcher_; }
    const std::shared_ptr<kit::DatePicker>& datePicker() const { return datePicker_; }
    const std::shared_ptr<kit::View>& lineTop() const { return lineTop_; }
    const std::shared_ptr<kit::View>& lineBottom() const { return lineBottom_; }

protected:
    friend class kit::Creation;
    explicit XQClockInAlertPickerView(bool inPublish);
    void setup() override;
    void layoutSubviews() override;

private:
    std::weak_ptr<XQClockInAlertPickerViewDelegate> delegate_;
    bool inPublish_ = false;
    std::shared_ptr<kit::View> row_;
    std::shared_ptr<kit::Label> label_;
    std::shared_ptr<kit::Switch> switcher_;
    std::shared_ptr<kit::DatePicker> datePicker_;
    std::shared_ptr<kit::View> lineTop_;
    std::shared_ptr<kit::View> lineBottom_;
};
