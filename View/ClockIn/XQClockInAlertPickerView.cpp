/*
 * Builds the reminder control and keeps its time picker in step with its switch. The on/off choice
 * and the time have no fields of their own: they live in the switch and the picker, and the
 * getters read them back from there. Code changes the state through setSwitchOn, which applies it
 * to the picker at once, while a flip by hand arrives in switchChanged, which fades the picker and
 * informs the delegate. Both paths leave the picker's alpha at 1 for on and 0 for off, and the
 * fade relies on that.
 */
#include "View/ClockIn/XQClockInAlertPickerView.h"

#include "Util/VexorConstants.h"
#include "core/XQAnalytics.h"
#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/ui/Screen.h"
#include "kit/ui/DatePicker.h"
#include "kit/ui/Label.h"
#include "kit/ui/Switch.h"
#include "kit/ui/ViewAnimation.h"

std::shared_ptr<XQClockInAlertPickerView> XQClockInAlertPickerView::initInPublish(bool inPublish)
{
    return kit::create<XQClockInAlertPickerView>(inPublish);
}

XQClockInAlertPickerView::XQClockInAlertPickerView(bool inPublish)
    : kit::View({0, 0, kit::Screen::mainScreen().bounds().size.width, kHeight}), inPublish_(inPublish)
{}

void XQClockInAlertPickerView::setup()
{
    kit::View::setup();
    label_ = kit::Label::create();
    switcher_ = kit::Switch::create();
    datePicker_ = kit::DatePicker::create();
    lineTop_ = kit::View::create();
    lineBottom_ = kit::View::create();
    row_ = kit::View::create();
    // Needs the switch and the picker to exist already, and gives them a matching off state from
    // which later flips start.
    setSwitchOn(false);
    // The actions hold the view weakly, so the switch and the picker, which the view owns, do not
    // keep it alive in a cycle.
    std::weak_ptr<XQClockInAlertPickerView> weak = std::static_pointer_cast<XQClockInAlertPickerView>(
        shared_from_this());
    switcher_->addTarget(
        kit::weakAction(weak, &XQClockInAlertPickerView::switchChanged),
        kit::ControlEvents::valueChanged);
    addSubview(row_);
    for (const std::shared_ptr<kit::View>& view :
         std::initializer_list<std::shared_ptr<kit::View>>{label_, switcher_, lineTop_, lineBottom_})
        row_->addSubview(view);
    lineTop_->setHidden(inPublish_);
    addSubview(datePicker_);
    lineTop_->setBackgroundColor(XQTheme::line);
    lineBottom_->setBackgroundColor(XQTheme::line);
    label_->setText("每日打卡提醒");
    label_->setFont(XQTheme::fontRegular(18));
    datePicker_->setDatePickerMode(kit::DatePickerMode::time);
    datePicker_->addTarget(
        kit::weakAction(weak, &XQClockInAlertPickerView::datePickerChanged),
        kit::ControlEvents::valueChanged);
    setNeedsLayout();
}

void XQClockInAlertPickerView::layoutSubviews()
{
    const double width = kit::Screen::mainScreen().bounds().size.width;
    const double inset = inPublish_ ? 15 : 0;
    row_->setFrame({0, 0, width, kRowHeight});
    lineTop_->setFrame({inset, 0, width - inset, 0.5});
    lineBottom_->setFrame({inset, kRowHeight - 0.5, width - inset, 0.5});
    kit::Size label = label_->intrinsicContentSize();
    label_->setFrame({13, (kRowHeight - label.height) / 2, label.width, label.height});
    // Right-aligned with a 12-point margin: on a 375-point screen the 55-point switch starts at
    // 308.
    switcher_->setFrame({width - 12 - 55, (kRowHeight - 30) / 2, 55, 30});
    datePicker_->setFrame({0, kRowHeight, width, kit::DatePicker::kDefaultHeight});
}

bool XQClockInAlertPickerView::switchOn() const
{
    return switcher_->isOn();
}

void XQClockInAlertPickerView::setSwitchOn(bool on)
{
    switcher_->setOn(on, true);
    datePicker_->setAlpha(on ? 1 : 0);
    datePicker_->setUserInteractionEnabled(on);
}

// Answers the picker's time even while the switch is off, so a caller has to ask switchOn as well
// before using it.
kit::Date XQClockInAlertPickerView::alertDate() const
{
    return datePicker_->date();
}

void XQClockInAlertPickerView::setAlertDate(kit::Date date)
{
    datePicker_->setDate(date);
}

void XQClockInAlertPickerView::switchChanged()
{
    const bool on = switcher_->isOn();
    if (!on)
        XQAnalytics::recordEventVersion2Value("clockIn", "closeRemind");
    datePicker_->setUserInteractionEnabled(on);
    // Read before the fade, as the target is its opposite: switching on finds 0 and fades to 1,
    // switching off finds 1 and fades to 0. An alpha in between would leave the picker half
    // visible.
    const double alpha = datePicker_->alpha();
    if (auto delegate = delegate_.lock())
        delegate->clockInAlertPickerViewDidSwitch(on);
    // The animation block captures the picker itself, so it does not depend on this view still
    // existing.
    auto picker = datePicker_;
    kit::ViewAnimation::animateWithDuration(kFadeDuration, [picker, alpha] { picker->setAlpha(1 - alpha); });
}

void XQClockInAlertPickerView::datePickerChanged()
{
    // The delegate hears nothing of a new time; its holder reads alertDate when it needs the
    // value.
    XQAnalytics::recordEventVersion2Value("clockIn", "adjustRemind");
}
