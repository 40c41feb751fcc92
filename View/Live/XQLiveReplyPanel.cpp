/*
 * Runs a playback bar with a play button, a slider, a time label and a full-screen button. Taps
 * and slider releases go out to a weakly held delegate, which does the actual playing, pausing and
 * seeking. Progress comes back in through updateTime, which writes the label and moves the slider.
 * The total time is read from the slider's maximum, so that has to be set before updateTime for
 * the label to be right.
 */
#include "View/Live/XQLiveReplyPanel.h"

#include <cmath>
#include <cstdio>

#include "core/XQTheme.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/AttributedString.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"

namespace {

constexpr kit::Color kReplyPlayedColor = kit::Color::fromRGB255(0, 145, 164);
constexpr kit::Color kReplyTotalColor = kit::Color::fromRGB255(177, 175, 186);
constexpr double kReplyTrackHeight = 5.5;

// Whole seconds toward zero, kept inside the 32-bit range the bar shows.
long long replyWholeSeconds(double seconds)
{
    // Infinity and NaN become 0, since converting them to an integer is undefined.
    if (!std::isfinite(seconds))
        return 0;
    // Clamping comes before the cast, so a huge value cannot overflow the integer. 59.9 becomes
    // 59, never 60.
    return static_cast<long long>(std::trunc(std::clamp(seconds, -2147483648.0, 2147483647.0)));
}

// Minutes are not rolled over into hours: 3725 seconds gives "62:05". Both parts are padded to at
// least two digits.
std::string replyMinutesAndSeconds(long long n)
{
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld", n / 60, n % 60);
    return text;
}

} // namespace

std::shared_ptr<XQLiveSlider> XQLiveSlider::create()
{
    return kit::create<XQLiveSlider>();
}

// The track starts at the top left of the bounds and has the same 5.5 points that setupUI gives
// the slider as its height, so it fills the slider.
kit::Rect XQLiveSlider::trackRectForBounds(const kit::Rect& bounds) const
{
    return {0, 0, bounds.width(), kReplyTrackHeight};
}

std::shared_ptr<XQLiveReplyPanel> XQLiveReplyPanel::create()
{
    return kit::create<XQLiveReplyPanel>();
}

void XQLiveReplyPanel::setup()
{
    kit::View::setup();
    playButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    sliderView_ = XQLiveSlider::create();
    timeLabel_ = kit::Label::create();
    fullScreenButton_ = kit::Button::buttonWithType(kit::Button::Type::custom);
    // Comes last, because setupUI uses all four views.
    setupUI();
}

void XQLiveReplyPanel::setupUI()
{
    auto self = shared_from_this();
    std::weak_ptr<XQLiveReplyPanel> weak = std::static_pointer_cast<XQLiveReplyPanel>(self);
    setBackgroundColor(kit::Color::blackColor());
    for (const std::shared_ptr<kit::View>& v :
         std::initializer_list<std::shared_ptr<kit::View>>{playButton_, sliderView_, timeLabel_, fullScreenButton_})
        addSubview(v);
    playButton_->setImage(kit::Image::named("232_play"), kit::ControlState::normal);
    playButton_->setImage(kit::Image::named("232_pause"), kit::ControlState::selected);
    // Starts as playing, with the pause icon showing, so the first tap sends pause.
    playButton_->setSelected(true);
    fullScreenButton_->setImage(kit::Image::named("232_reply_fullscreen"), kit::ControlState::normal);
    sliderView_->setMinimumTrackTintColor(kReplyPlayedColor);
    sliderView_->setMaximumTrackTintColor(XQTheme::lightGrayText);
    sliderView_->setThumbImage(kit::Image::named("232_progress_dot"));
    timeLabel_->setTextAlignment(kit::TextAlignment::center);
    timeLabel_->setText("--/--");
    timeLabel_->setTextColor(kit::Color::fromWhite(1));
    timeLabel_->setFont(XQTheme::fontRegular(12));

    playButton_->addTarget(kit::weakAction(weak, &XQLiveReplyPanel::playButtonTaped),
                           kit::ControlEvents::touchUpInside);
    // Releases inside and outside both count, so a finger that slid off the thin bar still seeks.
    // Nothing is sent during the drag itself.
    sliderView_->addTarget(kit::weakAction(weak, &XQLiveReplyPanel::sliderTouchUp),
                           kit::ControlEvents::touchUpInside | kit::ControlEvents::touchUpOutside);
    fullScreenButton_->addTarget(kit::weakAction(weak, &XQLiveReplyPanel::fullScreenTaped),
                                 kit::ControlEvents::touchUpInside);

    kit::makeConstraints(playButton_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(self).offset(15);
        make.centerY().equalTo(self);
    });
    kit::makeConstraints(fullScreenButton_, [&](kit::ConstraintMaker& make) {
        make.right().equalTo(self).offset(-20);
        make.centerY().equalTo(self);
    });
    kit::makeConstraints(timeLabel_, [&](kit::ConstraintMaker& make) {
        make.right().equalTo(kit::leftAnchor(fullScreenButton_));
        make.centerY().equalTo(self);
        // The fixed width keeps the slider's length steady while the time text changes.
        make.width().equalTo(100.0);
    });
    kit::makeConstraints(sliderView_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(kit::rightAnchor(playButton_)).offset(16);
        make.right().equalTo(kit::leftAnchor(timeLabel_));
        make.centerY().equalTo(self);
        make.height().equalTo(kReplyTrackHeight);
    });
}

// The button flips first and its new state picks the call: selected means playing. Without a
// delegate only the icon changes.
void XQLiveReplyPanel::playButtonTaped()
{
    playButton_->setSelected(!playButton_->isSelected());
    auto d = delegate_.lock();
    if (!d)
        return;
    if (playButton_->isSelected())
        d->play();
    else
        d->pause();
}

void XQLiveReplyPanel::sliderTouchUp()
{
    if (auto d = delegate_.lock())
        d->seek(static_cast<float>(sliderView_->value()));
    // The button shows playing after a seek, even if it was paused before; no separate play call
    // is sent.
    playButton_->setSelected(true);
}

void XQLiveReplyPanel::fullScreenTaped()
{
    if (auto d = delegate_.lock())
        d->fullScreen();
}

std::string XQLiveReplyPanel::currentText(double seconds)
{
    return replyMinutesAndSeconds(replyWholeSeconds(seconds));
}

// The slash belongs to this part, so the two texts join directly: 65 of 600 seconds reads
// "01:05/10:00".
std::string XQLiveReplyPanel::totalText(double maximum)
{
    return "/" + replyMinutesAndSeconds(replyWholeSeconds(maximum));
}

// The text is built in two pieces because the elapsed time is white and the total grey.
void XQLiveReplyPanel::updateTime(double seconds)
{
    kit::AttributedString text(currentText(seconds),
                               {.font = XQTheme::fontRegular(12), .foregroundColor = kit::Color::fromWhite(1)});
    text.append(totalText(sliderView_->maximumValue()),
                {.font = XQTheme::fontRegular(12), .foregroundColor = kReplyTotalColor});
    timeLabel_->setAttributedText(text);
    sliderView_->setValue(seconds);
}
