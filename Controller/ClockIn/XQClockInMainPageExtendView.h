#pragma once

#include <memory>
#include <optional>

#include "View/ClockIn/XQClockInAlertPickerView.h"
#include "api/clockIn/ATClockInModel.h"
#include "kit/services/LocalNotification.h"

namespace kit {
class Button;
class Label;
class View;
class Window;
} // namespace kit

// The sheet the main page's more button raises from the bottom edge, in a window of its own over a
// dimmed backdrop: four share buttons ("邀请朋友一起来打卡") and the daily reminder row with its time
// picker. Raised 135 points for a clock-in the member has not joined, 180 with the reminder row, 400
// with the time picker (joined with a reminder, or once the switch is turned on). Closing applies the
// reminder choice: kept, moved to the new time, cancelled or scheduled. Opened once, closed once.
class XQClockInMainPageExtendView final : public XQClockInAlertPickerViewDelegate,
                                          public std::enable_shared_from_this<XQClockInMainPageExtendView> {
public:
    static constexpr double kSheetHeight = 400;
    static constexpr double kShareHeight = 135;
    static constexpr double kReminderRowHeight = 180;
    static constexpr double kAnimationDuration = 0.25;

    static std::shared_ptr<XQClockInMainPageExtendView> initWithClockIn(const ATClockInModel& clockIn, bool isAttend);

    void shareButtonTaped(const kit::Button& button);
    void show();
    void hide();
    void clockInAlertPickerViewDidSwitch(bool on) override;

    // The spacing before, between and after the share buttons for a screen width.
    static double buttonSpacing(double screenWidth);
    // The share target of a button's tag (1 → 1, 2 → 2, 3 → 4, 4 → 3, others → 1).
    static int64_t shareTarget(int64_t tag);

    const ATClockInModel& clockIn() const { return clockIn_; }
    const std::optional<kit::LocalNotification>& existNoti() const { return existNoti_; }
    bool isAttend() const { return isAttend_; }
    const std::shared_ptr<kit::View>& operateView() const { return operateView_; }
    const std::shared_ptr<kit::Label>& shareLabel() const { return shareLabel_; }
    const std::shared_ptr<XQClockInAlertPickerView>& alertView() const { return alertView_; }
    const std::shared_ptr<kit::View>& bgView() const { return bgView_; }
    const std::shared_ptr<kit::Button>& weiChatButton() const { return weiChatButton_; }
    const std::shared_ptr<kit::Button>& momentButton() const { return momentButton_; }
    const std::shared_ptr<kit::Button>& sinaButton() const { return sinaButton_; }
    const std::shared_ptr<kit::Button>& qqButton() const { return qqButton_; }
    const std::shared_ptr<kit::Window>& bgWindow() const { return bgWindow_; }
    // How far the sheet stands raised now.
    double raisedHeight() const;

    XQClockInMainPageExtendView(ATClockInModel clockIn, bool isAttend);
    ~XQClockInMainPageExtendView() override;

private:
    void setupViews();
    void setupReminderRow();
    void layoutSheet();
    void raise(double height);
    void applyReminderChoice();

    ATClockInModel clockIn_;
    std::optional<kit::LocalNotification> existNoti_;
    bool isAttend_ = false;
    std::shared_ptr<kit::View> operateView_;
    std::shared_ptr<kit::Label> shareLabel_;
    std::shared_ptr<XQClockInAlertPickerView> alertView_;
    std::shared_ptr<kit::View> bgView_;
    std::shared_ptr<kit::Button> weiChatButton_;
    std::shared_ptr<kit::Button> momentButton_;
    std::shared_ptr<kit::Button> sinaButton_;
    std::shared_ptr<kit::Button> qqButton_;
    std::shared_ptr<kit::Window> bgWindow_;
};
