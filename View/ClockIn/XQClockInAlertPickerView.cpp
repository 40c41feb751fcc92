#include "View/ClockIn/XQClockInAlertPickerView.h"

#include "core/XQTheme.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Switch.h"

namespace {

// A stepper button of the time part.
std::shared_ptr<kit::Button> clockInStepButton(const char* title, std::function<void()> action)
{
    auto button = kit::Button::buttonWithType(kit::Button::Type::custom);
    button->setTitle(std::string(title), kit::ControlState::normal);
    button->setTitleColor(XQTheme::theme, kit::ControlState::normal);
    button->titleLabel()->setFont(XQTheme::fontRegular(22));
    button->addTarget(std::move(action), kit::ControlEvents::touchUpInside);
    return button;
}

} // namespace

std::shared_ptr<XQClockInAlertPickerView> XQClockInAlertPickerView::initInPublish(bool inPublish)
{
    return kit::create<XQClockInAlertPickerView>(inPublish);
}

XQClockInAlertPickerView::XQClockInAlertPickerView(bool inPublish)
    : kit::View(kit::Rect{0, 0, kit::Screen::mainScreen().bounds().size.width, kHeight}), inPublish_(inPublish)
{}

void XQClockInAlertPickerView::setup()
{
    kit::View::setup();
    const double W = kit::Screen::mainScreen().bounds().size.width;
    setBackgroundColor(kit::Color::whiteColor());
    std::weak_ptr<kit::View> weak = weak_from_this();
    auto me = [weak] { return std::dynamic_pointer_cast<XQClockInAlertPickerView>(weak.lock()); };

    titleLabel_ = kit::Label::create({15, 15, W - 100, 30});
    titleLabel_->setText("每日提醒");
    titleLabel_->setFont(XQTheme::fontRegular(15));
    titleLabel_->setTextColor(XQTheme::rowTitle);
    addSubview(titleLabel_);
    switch_ = kit::Switch::create({W - 66, 15, 51, 31});
    switch_->setOnTintColor(XQTheme::theme);
    switch_->addTarget(
        [me] {
            if (auto panel = me())
                panel->switchFlipped();
        },
        kit::ControlEvents::valueChanged);
    addSubview(switch_);

    picker_ = kit::View::create({0, 60, W, kHeight - 60});
    addSubview(picker_);
    timeLabel_ = kit::Label::create({0, 70, W, 40});
    timeLabel_->setFont(XQTheme::fontRegular(32));
    timeLabel_->setTextColor(XQTheme::black);
    timeLabel_->setTextAlignment(kit::TextAlignment::center);
    picker_->addSubview(timeLabel_);
    const double centre = W / 2;
    struct Stepper {
        const char* title;
        kit::Rect frame;
        std::function<void(XQClockInAlertPickerView&)> step;
    };
    const Stepper steppers[] = {
        {"+", {centre - 80, 20, 44, 44}, [](XQClockInAlertPickerView& p) { p.stepHour(1); }},
        {"−", {centre - 80, 116, 44, 44}, [](XQClockInAlertPickerView& p) { p.stepHour(-1); }},
        {"+", {centre + 36, 20, 44, 44}, [](XQClockInAlertPickerView& p) { p.stepMinute(5); }},
        {"−", {centre + 36, 116, 44, 44}, [](XQClockInAlertPickerView& p) { p.stepMinute(-5); }},
    };
    for (const auto& stepper : steppers) {
        auto step = stepper.step;
        auto button = clockInStepButton(stepper.title, [me, step] {
            if (auto panel = me())
                step(*panel);
        });
        button->setFrame(stepper.frame);
        picker_->addSubview(button);
    }
    alertDate_ = kit::date::now();
    showTimeOfDay();
    setSwitchOn(false);
}

bool XQClockInAlertPickerView::switchOn() const
{
    return switch_->isOn();
}

void XQClockInAlertPickerView::setSwitchOn(bool on)
{
    switch_->setOn(on, true);
    picker_->setAlpha(on ? 1 : 0);
    picker_->setUserInteractionEnabled(on);
}

void XQClockInAlertPickerView::switchFlipped()
{
    const bool on = switch_->isOn();
    picker_->setAlpha(on ? 1 : 0);
    picker_->setUserInteractionEnabled(on);
    if (auto owner = delegate_.lock())
        owner->clockInAlertPickerViewDidSwitch(on);
}

void XQClockInAlertPickerView::setAlertDate(kit::Date date)
{
    alertDate_ = date;
    showTimeOfDay();
}

void XQClockInAlertPickerView::stepHour(int delta)
{
    setAlertDate(alertDate_ + 3600.0 * delta);
}

void XQClockInAlertPickerView::stepMinute(int delta)
{
    setAlertDate(alertDate_ + 60.0 * delta);
}

void XQClockInAlertPickerView::showTimeOfDay()
{
    timeLabel_->setText(kit::date::format(alertDate_, "HH:mm"));
}
