/*
 * Builds a confirmation box in a window of its own and animates it in and out. A makeWithTitle
 * factory creates the object, stores the closures and runs setupUI once, which lays out the card
 * and connects the taps through weak pointers. showWindow and hideWindow run mirrored animations,
 * and showCount_ lets a finishing hide notice that the alert has been shown again. A button tap
 * starts the hide and then runs the stored closure, while a tap on the veil only hides.
 */
#include "Util/XQAlertWindow.h"

#include "kit/graphics/Font.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/ViewAnimation.h"
#include "kit/ui/Window.h"

#include "Util/VexorConstants.h"
#include "core/XQTheme.h"

namespace {

constexpr double kCardWidth = 270;
// The buttons take 45 of the 170, leaving 125 for text. The middle of that space is 62.5 from the
// top, 22.5 above the card's middle at 85, which kTextBlockRaise roughly matches. Change these
// values together.
constexpr double kCardHeight = 170;
constexpr double kButtonHeight = 45;
// The text block's middle sits this far above the card's middle (the buttons take the bottom).
constexpr double kTextBlockRaise = 22;

} // namespace

// Only creates the window and views. The tap handlers wait for setupUI, because weak_from_this
// gives an empty pointer until a shared_ptr owns the object.
XQAlertWindow::XQAlertWindow()
    : titleLabel_(kit::Label::create()), subLabel_(kit::Label::create()), alertView_(kit::View::create()),
      bgView_(kit::View::create())
{
    // The size is read once, so an alert that is kept and shown again keeps the window size it was
    // built with.
    kit::Size screen = kScreenSize();
    window_ = kit::Window::create({0, 0, screen.width, screen.height});
}

XQAlertWindow::~XQAlertWindow()
{
    // window() hands out shared ownership, so the window can outlive the alert; hiding it here
    // keeps it from staying on screen without working buttons.
    if (window_)
        window_->setHidden(true);
}

std::shared_ptr<XQAlertWindow> XQAlertWindow::makeWithTitle(const std::string& title,
                                                            const std::optional<std::string>& subTitle,
                                                            const std::string& leftButtonTitle,
                                                            const std::string& rightButtonTitle, Action leftTaped,
                                                            Action rightTaped)
{
    // The constructor is private, which rules out make_shared. The shared_ptr must exist before
    // setupUI runs, or the handlers would hold empty weak pointers and every tap would do nothing.
    std::shared_ptr<XQAlertWindow> alert(new XQAlertWindow());
    alert->leftTaped_ = std::move(leftTaped);
    alert->rightTaped_ = std::move(rightTaped);
    alert->setupUI(false, title, subTitle, leftButtonTitle, rightButtonTitle);
    return alert;
}

std::shared_ptr<XQAlertWindow> XQAlertWindow::makeWithTitle(const std::string& title,
                                                            const std::optional<std::string>& subTitle,
                                                            const std::string& buttonTitle, Action buttonTaped)
{
    std::shared_ptr<XQAlertWindow> alert(new XQAlertWindow());
    alert->leftTaped_ = std::move(buttonTaped);
    // A callable closure instead of an empty Action, since calling an empty std::function throws.
    alert->rightTaped_ = [] {};
    alert->setupUI(true, title, subTitle, buttonTitle, std::nullopt);
    return alert;
}

std::shared_ptr<kit::Button> XQAlertWindow::makeButton(const std::optional<std::string>& title, Action action)
{
    auto button = kit::create<kit::Button>();
    button->setTitle(title, kit::ControlState::normal);
    button->setTitleColor(XQTheme::alertButtonTitle, kit::ControlState::normal);
    button->titleLabel()->setFont(XQTheme::fontRegular(17));
    button->addTarget(std::move(action), kit::ControlEvents::touchUpInside);
    return button;
}

void XQAlertWindow::setupUI(bool singleButton, const std::string& title, const std::optional<std::string>& subTitle,
                            const std::string& leftTitle, const std::optional<std::string>& rightTitle)
{
    const auto& window = window_;

    bgView_->setBackgroundColor(XQTheme::black);
    // The veil goes in first so that the card lies above it. They are siblings, so the veil can
    // stop at alpha 0.6 while the card reaches 1.
    window->addSubview(bgView_);
    kit::makeConstraints(bgView_, [&](kit::ConstraintMaker& make) { make.edges().equalTo(window); });

    alertView_->setBackgroundColor(XQTheme::alertCard);
    alertView_->layer().setCornerRadius(4);
    // Also cuts the rule below to the card, as it is laid out wider than the card.
    alertView_->setClipsToBounds(true);
    window->addSubview(alertView_);
    kit::makeConstraints(alertView_, [&](kit::ConstraintMaker& make) {
        make.size().equalTo(kit::Size{kCardWidth, kCardHeight});
        make.center().equalTo(window);
    });

    auto textBlock = kit::View::create();
    alertView_->addSubview(textBlock);
    // Only the centre is fixed here. With a subtitle, the height follows from the labels: the
    // title holds the top edge, the subtitle the bottom edge, with 14 between them.
    kit::makeConstraints(textBlock, [&](kit::ConstraintMaker& make) {
        make.center().equalTo(alertView_).centerOffset(kit::Point{0, -kTextBlockRaise});
    });

    titleLabel_->setText(title);
    titleLabel_->setFont(kit::Font::systemFont(20));
    titleLabel_->setTextColor(XQTheme::black);
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setTextAlignment(kit::TextAlignment::center);
    textBlock->addSubview(titleLabel_);
    kit::makeConstraints(titleLabel_, [&](kit::ConstraintMaker& make) {
        make.centerX().equalTo(textBlock);
        make.top().equalTo(textBlock);
    });

    // Without a subtitle subLabel_ is never added to the card, yet subLabel() still returns the
    // label object.
    if (subTitle) {
        subLabel_->setText(*subTitle);
        subLabel_->setFont(kit::Font::systemFont(14));
        subLabel_->setTextColor(XQTheme::lightGrayText);
        subLabel_->setNumberOfLines(0);
        subLabel_->setTextAlignment(kit::TextAlignment::center);
        textBlock->addSubview(subLabel_);
        kit::makeConstraints(subLabel_, [&](kit::ConstraintMaker& make) {
            make.centerX().equalTo(textBlock);
            make.top().equalTo(kit::bottomAnchor(titleLabel_)).offset(14);
            make.bottom().equalTo(textBlock);
        });
    }

    auto rule = kit::View::create();
    rule->setBackgroundColor(XQTheme::darkLine);
    alertView_->addSubview(rule);
    kit::makeConstraints(rule, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(alertView_);
        make.bottom().equalTo(alertView_).offset(-kButtonHeight);
        // As wide as the screen, not the card: on a 375 wide screen it runs 105 past the card's
        // right edge and is clipped there.
        make.width().equalTo(kScreenSize().width);
        make.height().equalTo(0.5);
    });

    // The alert owns the buttons and the veil, and these own their handlers. A strong pointer in a
    // handler would close that circle and the alert would never be freed. The handlers call
    // methods that read the closure at tap time, so setLeftTaped and setRightTaped also work after
    // building.
    std::weak_ptr<XQAlertWindow> weak = weak_from_this();
    leftButton_ = makeButton(leftTitle, [weak] {
        if (auto alert = weak.lock())
            alert->leftButtonTaped();
    });
    alertView_->addSubview(leftButton_);
    kit::makeConstraints(leftButton_, [&](kit::ConstraintMaker& make) {
        make.left().equalTo(alertView_);
        make.bottom().equalTo(alertView_);
        // One button fills the full 270; two take 135 each and meet at the divider in the card's
        // middle.
        make.size().equalTo(kit::Size{singleButton ? kCardWidth : kCardWidth / 2, kButtonHeight});
    });

    if (!singleButton) {
        auto divider = kit::View::create();
        divider->setBackgroundColor(XQTheme::darkLine);
        alertView_->addSubview(divider);
        kit::makeConstraints(divider, [&](kit::ConstraintMaker& make) {
            make.bottom().equalTo(alertView_);
            make.centerX().equalTo(alertView_);
            make.size().equalTo(kit::Size{0.5, kButtonHeight});
        });

        rightButton_ = makeButton(rightTitle, [weak] {
            if (auto alert = weak.lock())
                alert->rightButtonTaped();
        });
        alertView_->addSubview(rightButton_);
        kit::makeConstraints(rightButton_, [&](kit::ConstraintMaker& make) {
            make.right().equalTo(alertView_);
            make.bottom().equalTo(alertView_);
            make.size().equalTo(kit::Size{kCardWidth / 2, kButtonHeight});
        });
    }

    bgView_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto alert = weak.lock())
            alert->hideWindow();
    }));
    // Resolves the constraints now, so the views have their frames before showWindow scales the
    // card.
    window->layoutIfNeeded();
}

void XQAlertWindow::showWindow()
{
    // Counted before anything else, so the completion of a hide that is still running sees a newer
    // showing and leaves the window alone.
    ++showCount_;
    // The start state is set outside the animation and before the window becomes visible, so the
    // finished card does not flash up first. At scale 1.25 the 270 x 170 card starts at 337.5 x
    // 212.5.
    bgView_->setAlpha(0);
    alertView_->setAlpha(0);
    alertView_->setTransform(kit::AffineTransform::makeScale(kCardScale, kCardScale));
    window_->makeKeyAndVisible();
    std::weak_ptr<XQAlertWindow> weak = weak_from_this();
    kit::ViewAnimation::animateWithDuration(kAnimationDuration, [weak] {
        auto alert = weak.lock();
        if (!alert)
            return;
        alert->bgView_->setAlpha(kShownVeilAlpha);
        alert->alertView_->setAlpha(1);
        alert->alertView_->setTransform(kit::AffineTransform::identity());
    });
}

void XQAlertWindow::hideWindow()
{
    std::weak_ptr<XQAlertWindow> weak = weak_from_this();
    // Remembers which showing this hide belongs to. Show sets the count to 1 and this hide keeps
    // 1; a second show during the fade makes it 2, so the completion finds 2 instead of 1 and does
    // not hide the window.
    const uint64_t shownAs = showCount_;
    kit::ViewAnimation::animateWithDuration(
        kAnimationDuration,
        [weak] {
            auto alert = weak.lock();
            if (!alert)
                return;
            alert->bgView_->setAlpha(0);
            alert->alertView_->setAlpha(0);
            alert->alertView_->setTransform(kit::AffineTransform::makeScale(kCardScale, kCardScale));
        },
        [weak, shownAs](bool) {
            auto alert = weak.lock();
            // Shown again while fading out: that showing wins.
            if (!alert || alert->showCount_ != shownAs)
                return;
            // Done only after the fade, because hiding the window earlier would cut the animation
            // off.
            alert->window_->setHidden(true);
        });
}

// Stays true during the fade-out, since the window is hidden only in the completion of hideWindow.
// It can therefore still be true while a button's closure runs.
bool XQAlertWindow::isShowing() const
{
    return !window_->isHidden();
}

void XQAlertWindow::leftButtonTaped()
{
    // The closure may release this alert (its holder makes the next one) or replace itself.
    auto self = shared_from_this();
    // Must come before the closure. If the closure calls showWindow again, the count moves past
    // the one this hide captured and the alert stays up; in the reverse order the hide would
    // capture the new count and remove the new showing.
    hideWindow();
    Action action = leftTaped_;
    if (action)
        action();
}

// A one-button alert has no button that leads here. Called directly, it still hides the window and
// runs whatever rightTaped_ holds.
void XQAlertWindow::rightButtonTaped()
{
    // The closure may release this alert (its holder makes the next one) or replace itself.
    auto self = shared_from_this();
    hideWindow();
    // Runs a copy, so a call to setRightTaped from inside the closure does not destroy the
    // function being executed.
    Action action = rightTaped_;
    if (action)
        action();
}
