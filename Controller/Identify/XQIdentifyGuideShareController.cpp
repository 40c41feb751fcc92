/*
 * Shows a small card in its own window that invites the user to share after an identify request is
 * posted. The window and its views are built once and kept; showing and dismissing only fade and
 * unhide or hide that window. A tap on a share button reports the share for the current identify
 * id, fades the card out and then hands the chosen target to the shared share controller. The
 * close button and the dimmed backdrop both end in the same cancel path.
 */
#include "Controller/Identify/XQIdentifyGuideShareController.h"

#include "Tools/Share/XQShareTypes.h"
#include "Tools/Share/XQShareViewController.h"
#include "api/identify/ATIdentifyGuideFacade.h"
#include "core/XQAnalytics.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewAnimation.h"
#include "kit/ui/Window.h"
#include "core/XQTheme.h"

namespace {

// One row per share button: build() takes the tag and picture from it, and transShare() finds the
// event name again by tag. The tag is later cast to XQShareTarget, so it must stay a valid value
// of that enum.
struct GuideShareTarget {
    int64_t tag;
    const char* picture;
    const char* analytics;
};
// Left to right as the card shows them; the tag is the share service's target number.
constexpr GuideShareTarget kGuideShareTargets[] = {{1, "share_weixin", "sharePageWechat"},
                                                   {2, "share_memont", "sharePageMoment"},
                                                   {4, "share_weibo", "sharePageWeibo"},
                                                   {3, "share_qq", "sharePageQQ"}};

} // namespace

std::shared_ptr<XQIdentifyGuideShareController> XQIdentifyGuideShareController::init()
{
    // build() runs after make_shared because it calls weak_from_this(), which yields an empty
    // pointer until a shared_ptr owns the object; called from the constructor, it would leave
    // every tap handler dead.
    auto controller = std::make_shared<XQIdentifyGuideShareController>();
    controller->build();
    return controller;
}

XQIdentifyGuideShareController::XQIdentifyGuideShareController() = default;

// Matches on the tag, not the position: tag 4 is the third button. Gives null for an unknown tag,
// and for any tag before build() has filled the slots.
std::shared_ptr<kit::Button> XQIdentifyGuideShareController::shareButton(int64_t tag) const
{
    for (const auto& button : shareButtons_)
        if (button && button->tag() == tag)
            return button;
    return nullptr;
}

void XQIdentifyGuideShareController::build()
{
    kit::Rect bounds = kit::Screen::mainScreen().bounds();
    window_ = kit::Window::create(bounds);
    window_->setBackgroundColor(kit::Color::clearColor());
    window_->setHidden(true);
    std::weak_ptr<XQIdentifyGuideShareController> weak = weak_from_this();

    // The backdrop is a sibling of the card rather than its parent, so its 0.6 alpha does not fade
    // the card too.
    backgroundView_ = kit::View::create(bounds);
    backgroundView_->setBackgroundColor(kit::Color::blackColor());
    backgroundView_->setAlpha(0.6);
    backgroundView_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->dismiss();
    }));
    window_->addSubview(backgroundView_);

    containerView_ = kit::View::create({(bounds.size.width - 270) / 2, (bounds.size.height - 200) / 2, 270, 200});
    containerView_->setBackgroundColor(kit::Color::whiteColor());
    containerView_->layer().setCornerRadius(3.5);
    containerView_->setClipsToBounds(true);
    window_->addSubview(containerView_);

    auto title = kit::Label::create();
    title->setText("鉴定需求已发出");
    title->setFont(kit::Font::systemFont(20));
    title->setTextColor(XQTheme::lightGrayText);
    kit::Size titleSize = title->sizeThatFits({270, 100});
    title->setFrame({(270 - titleSize.width) / 2, 17, titleSize.width, titleSize.height});
    containerView_->addSubview(title);

    auto close = kit::Button::buttonWithType(kit::Button::Type::custom);
    auto closeImage = kit::Image::named("share_close");
    close->setImage(closeImage, kit::ControlState::normal);
    // Without the picture the button still gets a 20 by 20 frame, so it keeps a tappable area.
    kit::Size closeSize = closeImage ? closeImage->size() : kit::Size{20, 20};
    close->setFrame(
        {270 - 15 - closeSize.width, title->frame().midY() - closeSize.height / 2, closeSize.width, closeSize.height});
    close->setAccessibilityIdentifier("share_close");
    close->addTarget(
        kit::weakAction(weak, &XQIdentifyGuideShareController::dismiss),
        kit::ControlEvents::touchUpInside);
    containerView_->addSubview(close);

    auto text = kit::Label::create();
    text->setText("推荐「KivApp」给小伙伴们\n可被优先鉴定哦~");
    text->setNumberOfLines(2);
    text->setTextAlignment(kit::TextAlignment::center);
    text->setFont(kit::Font::systemFont(18));
    text->setTextColor(XQTheme::black);
    kit::Size textSize = text->sizeThatFits({270, 200});
    text->setFrame({(270 - textSize.width) / 2, title->frame().maxY() + 20, textSize.width, textSize.height});
    containerView_->addSubview(text);

    // Four 41-point buttons with three 19-point gaps take 221 of the card's 270 points, leaving
    // 24.5 on each side; the buttons start at 24.5, 84.5, 144.5 and 204.5. Another row in the
    // table needs new spacing.
    double x = 24.5;
    // The row hangs below the measured text, while the card is fixed at 200 points and clips, so
    // this must stay at or below 159 for the 41-point buttons to show whole.
    double top = text->frame().maxY() + 24;
    for (size_t i = 0; i < std::size(kGuideShareTargets); ++i) {
        const auto& target = kGuideShareTargets[i];
        auto button = kit::Button::buttonWithType(kit::Button::Type::custom);
        button->setImage(kit::Image::named(target.picture), kit::ControlState::normal);
        button->setTag(target.tag);
        button->setAccessibilityIdentifier(target.picture);
        button->setFrame({x, top, 41, 41});
        // The button keeps this handler, so a strong capture of itself would form a cycle and
        // never be freed.
        std::weak_ptr<kit::Button> weakButton = button;
        button->addTarget(
            [weak, weakButton] {
                auto self = weak.lock();
                auto tapped = weakButton.lock();
                if (self && tapped)
                    self->transShare(tapped);
            },
            kit::ControlEvents::touchUpInside);
        containerView_->addSubview(button);
        // Written by table index, so shareButtons_ needs at least as many slots as the table has
        // rows.
        shareButtons_[i] = button;
        x += 41 + 19;
    }
}

void XQIdentifyGuideShareController::showWithIdentifyId(int32_t identifyId)
{
    // Kept for transShare(), which reports whichever id was shown last.
    identifyId_ = identifyId;
    // Set before the window becomes visible, so the card does not flash at full opacity ahead of
    // the fade.
    window_->setAlpha(0.01);
    window_->makeKeyAndVisible();
    std::weak_ptr<kit::Window> window = window_;
    kit::ViewAnimation::animateWithDuration(kFadeDuration, [window] {
        if (auto w = window.lock())
            w->setAlpha(1);
    });
}

// Calls dismissSelf() rather than dismiss(), so a share is not also recorded as a cancel. The
// report to the facade goes out on the tap itself, whatever becomes of the share afterwards.
void XQIdentifyGuideShareController::transShare(const std::shared_ptr<kit::Button>& button)
{
    int64_t tag = button->tag();
    for (const auto& target : kGuideShareTargets)
        if (target.tag == tag)
            XQAnalytics::recordEventValue("identifyMain", target.analytics);
    ATIdentifyGuideFacade().guideisShare(1, identifyId_, nullptr);
    // Captures only the tag, so the share can start after the fade even if this controller is gone
    // by then.
    dismissSelf(
        [tag] { XQShareViewController::sharedInstance()->shareAppWithTarget(static_cast<XQShareTarget>(tag)); });
}

void XQIdentifyGuideShareController::dismiss()
{
    XQAnalytics::recordEventValue("identifyMain", "sharePageCancel");
    dismissSelf(nullptr);
}

// Fades out, hides the window, then runs the follow-up, so that whatever it presents does not
// appear under this window. The follow-up runs whatever the completion flag says and even if the
// window no longer exists; an empty one is skipped.
void XQIdentifyGuideShareController::dismissSelf(std::function<void()> then)
{
    std::weak_ptr<kit::Window> window = window_;
    kit::ViewAnimation::animateWithDuration(
        kFadeDuration,
        [window] {
            if (auto w = window.lock())
                w->setAlpha(0.01);
        },
        [window, then = std::move(then)](bool) {
            if (auto w = window.lock())
                w->setHidden(true);
            if (then)
                then();
        });
}
