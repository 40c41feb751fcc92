/*
 * Shows a bar with four share buttons in its own full-screen window, directly below the cell it
 * was opened for. One shared instance builds the window once in setup and reuses it for each
 * showing. showWith stores the cell, its frame and the page kind, then starts the opening
 * animations; a button tap records an event and passes the target and cell to the delegate. A tap
 * elsewhere runs hide, which animates the bar away, tells the delegate and hides the window after
 * a delay. A count of showings keeps a late timer from hiding a bar that was opened again.
 */
#include "Tools/Share/XQPublishShareView.h"

#include <numbers>

#include "kit/base/Dispatch.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/PopAnimation.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TimingFunction.h"
#include "kit/ui/Window.h"

#include "core/XQAnalytics.h"
#include "Tools/Share/XQShareImageComposer.h"

namespace {

constexpr double kShareBarButtonSide = 45;
// Equals the 0.4 s the bar takes to shrink in hideAnimation; a shorter delay would hide the window
// before the shrink ends.
constexpr double kHideDelay = 0.4;
constexpr kit::Color kBarColor = kit::Color::fromRGB255(247, 247, 250);

// Returns a reference to the one stored pointer, so sharedInstance can fill it and resetForTesting
// can empty it.
std::shared_ptr<XQPublishShareView>& publishShareViewSlot()
{
    static std::shared_ptr<XQPublishShareView> instance;
    return instance;
}

// A full-size, invisible button: taps that reach it (and no target button) close the bar.
std::shared_ptr<kit::Button> makeShareBarDismissArea(const kit::Rect& frame, std::function<void()> action)
{
    auto area = kit::create<kit::Button>(frame);
    area->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    area->addTarget(std::move(action), kit::ControlEvents::touchUpInside);
    return area;
}

std::shared_ptr<kit::pop::BasicAnimation> basic(const char* property, kit::AnimationValue from, kit::AnimationValue to,
                                                double duration, double delay)
{
    auto animation = kit::pop::BasicAnimation::animationWithPropertyNamed(property);
    animation->fromValue = std::move(from);
    animation->toValue = std::move(to);
    animation->duration = duration;
    if (delay > 0)
        animation->beginTime = kit::currentMediaTime() + delay;
    return animation;
}

} // namespace

std::shared_ptr<XQPublishShareView> XQPublishShareView::sharedInstance()
{
    auto& instance = publishShareViewSlot();
    if (!instance) {
        instance = std::make_shared<XQPublishShareView>();
        // Setup runs after construction because it calls weak_from_this, which yields an empty
        // pointer until a shared_ptr owns the object; every button action would then do nothing.
        instance->setup();
    }
    return instance;
}

void XQPublishShareView::resetForTesting()
{
    auto& instance = publishShareViewSlot();
    // Hiding comes before the release, so the bar leaves the screen even if something else still
    // holds the window. The next sharedInstance call builds a new one.
    if (instance && instance->window_)
        instance->window_->setHidden(true);
    instance.reset();
}

XQPublishShareView::XQPublishShareView() = default;
XQPublishShareView::~XQPublishShareView() = default;

void XQPublishShareView::setup()
{
    cellHeight_ = kCellHeight;
    kit::Rect screen = kit::Screen::mainScreen().bounds();
    double width = screen.size.width;
    std::weak_ptr<XQPublishShareView> weakSelf = weak_from_this();
    // Wraps a method as a button action. It holds the view weakly, since the view owns the window,
    // which holds the buttons and their actions; a strong capture would close that circle and keep
    // them all alive.
    auto run = [weakSelf](void (XQPublishShareView::*action)()) {
        return [weakSelf, action] {
            if (auto self = weakSelf.lock())
                ((*self).*action)();
        };
    };

    window_ = kit::Window::create(screen);
    window_->setBackgroundColor(kit::Color::clearColor());
    window_->setWindowLevel(kit::Window::levelStatusBar);
    window_->setUserInteractionEnabled(true);
    window_->setHidden(true);
    // Added before the bar, so it lies beneath it and receives the taps that land outside the bar.
    window_->addSubview(makeShareBarDismissArea(screen, run(&XQPublishShareView::hide)));

    // The bar grows downwards from its top edge.
    shareView_ = kit::View::create({0, 0, width, 0});
    // A change of bounds leaves the anchor point in place. With the anchor in the middle, the
    // opening bar would spread half its height upwards over the cell.
    shareView_->layer().setAnchorPoint({0.5, 0});
    shareView_->setFrame({0, 0, width, 0});
    shareView_->setBackgroundColor(kBarColor);
    shareView_->setAlpha(0);
    // Catches taps in the gaps between the buttons; the buttons are added later and so lie above
    // it.
    shareView_->addSubview(makeShareBarDismissArea({0, 0, width, kBarHeight}, run(&XQPublishShareView::hide)));
    window_->addSubview(shareView_);

    auto makeButton = [&](const char* picture, bool asBackground, void (XQPublishShareView::*action)()) {
        auto button = kit::create<kit::Button>(kit::Rect{0, 0, kShareBarButtonSide, kShareBarButtonSide});
        auto image = XQShareImageComposer::namedOrStandIn(picture, {kShareBarButtonSide, kShareBarButtonSide});
        if (asBackground)
            button->setBackgroundImage(image, kit::ControlState::normal);
        else
            button->setImage(image, kit::ControlState::normal);
        button->setAlpha(0);
        button->addTarget(run(action), kit::ControlEvents::touchUpInside);
        shareView_->addSubview(button);
        return button;
    };
    wechatButton_ = makeButton("share_weixin", true, &XQPublishShareView::shareWeChat);
    wechatMomentButton_ = makeButton("share_memont", true, &XQPublishShareView::shareWeChatMoment);
    weiboButton_ = makeButton("share_weibo", false, &XQPublishShareView::shareWeibo);
    qqButton_ = makeButton("share_qq", false, &XQPublishShareView::shareQQ);

    // Equal gaps at both ends and between the buttons, on the open bar's centre line.
    double gap = (width - 4 * kShareBarButtonSide) / 5;
    double x = gap;
    for (const auto& button : {wechatButton_, wechatMomentButton_, weiboButton_, qqButton_}) {
        button->setFrame({x, (kBarHeight - kShareBarButtonSide) / 2, kShareBarButtonSide, kShareBarButtonSide});
        x += kShareBarButtonSide + gap;
    }
}

void XQPublishShareView::showWith(const std::shared_ptr<XQPublishCell>& cell, const kit::Rect& fromFrame,
                                  bool fromTopic)
{
    // The state is stored before popAnimation runs, because that places the bar from fromFrame_.
    // The cell is held weakly, so the delegate receives null if it has gone by the time of a tap
    // or a hide.
    cell_ = cell;
    fromFrame_ = fromFrame;
    fromTopic_ = fromTopic;
    isShow_ = true;
    ++showCount_;
    window_->setAlpha(1);
    window_->layoutIfNeeded();
    window_->makeKeyAndVisible();
    popAnimation();
}

void XQPublishShareView::hide()
{
    hideAnimation();
    isShow_ = false;
    std::weak_ptr<XQPublishShareView> weakSelf = weak_from_this();
    // Suppose the bar is hidden at 0 s, shown at 0.1 s and hidden again at 0.2 s. The first timer
    // fires at 0.4 s with isShow_ false, but its count is out of date, so the second closing
    // animation runs on until its own timer at 0.6 s.
    uint64_t shown = showCount_;
    kit::dispatch::after(kHideDelay, [weakSelf, shown] {
        auto self = weakSelf.lock();
        // A bar opened again in the meantime stays.
        if (self && !self->isShow_ && self->showCount_ == shown)
            self->window_->setHidden(true);
    });
    // The delegate hears of the closing at once, while the bar is still shrinking.
    if (auto delegate = delegate_.lock())
        delegate->publishShareViewHide(cell_.lock());
}

void XQPublishShareView::popAnimation()
{
    double width = window_->bounds().size.width;
    // Only the vertical origin of the frame is used, and it must be in this window's coordinates:
    // y = 120 with a cell height of 44 puts the bar's top edge at 164.
    double y = fromFrame_.origin.y + cellHeight_;
    // A closing animation may still be running when the bar is reopened; left in place, it would
    // drive the same size and opacity as the opening ones.
    for (const char* key : {"size_smaller", "alpha_smaller"})
        kit::pop::removeAnimation(shareView_->layer(), key);
    shareView_->setFrame({0, y, width, 0});
    kit::pop::addAnimation(
        shareView_->layer(),
        basic(kit::pop::kLayerBounds, kit::Rect{0, 0, width, 0}, kit::Rect{0, 0, width, kBarHeight}, 0.4, 0),
        "size_larger");
    kit::pop::addAnimation(shareView_->layer(), basic(kit::pop::kLayerOpacity, 0.0, 1.0, 0.3, 0), "alpha_larger");

    const double delays[] = {0.15, 0.2, 0.25, 0.3};
    // Each entry is the matching entry in delays plus the 0.2 s of growth, so a button starts to
    // shrink just as it reaches 1.5 times its size: the first grows from 0.15 to 0.35 s and is
    // back to normal at 0.55 s.
    const double scaleDownDelays[] = {0.35, 0.4, 0.45, 0.5};
    int i = 0;
    for (const auto& button : {wechatButton_, wechatMomentButton_, weiboButton_, qqButton_}) {
        auto& layer = button->layer();
        kit::pop::removeAnimation(layer, "alpha_smaller");
        // The fade-in starts only after its delay, so a button still partly visible from an
        // interrupted closing has to be made transparent first.
        button->setAlpha(0);
        kit::pop::addAnimation(layer, basic(kit::pop::kLayerOpacity, 0.0, 1.0, 0.5, delays[i]), "alpha_larger");

        // Turns the button from a quarter turn back to upright; zero bounciness lets it settle
        // without swinging past.
        auto rotate = kit::pop::SpringAnimation::animationWithPropertyNamed(kit::pop::kLayerRotation);
        rotate->fromValue = -std::numbers::pi / 2;
        rotate->toValue = 0.0;
        rotate->springBounciness = 0;
        rotate->springSpeed = 3;
        rotate->beginTime = kit::currentMediaTime() + delays[i];
        kit::pop::addAnimation(layer, rotate, "rotate_larger");
        kit::pop::addAnimation(layer,
                               basic(kit::pop::kLayerScaleXY, kit::Point{1, 1}, kit::Point{1.5, 1.5}, 0.2, delays[i]),
                               "scale_larger");
        kit::pop::addAnimation(
            layer, basic(kit::pop::kLayerScaleXY, kit::Point{1.5, 1.5}, kit::Point{1, 1}, 0.2, scaleDownDelays[i]),
            "scale_smaller");
        ++i;
    }
}

// Undoes popAnimation from any stage. The opening animations are removed first, including button
// ones still waiting for their delay, which would otherwise bring the buttons back during the
// closing.
void XQPublishShareView::hideAnimation()
{
    double width = window_->bounds().size.width;
    kit::pop::removeAnimation(shareView_->layer(), "size_larger");
    kit::pop::removeAnimation(shareView_->layer(), "alpha_larger");
    // Starts from the bar's present bounds, so one closed halfway through opening shrinks from the
    // height it has reached.
    kit::pop::addAnimation(shareView_->layer(),
                           basic(kit::pop::kLayerBounds, shareView_->bounds(), kit::Rect{0, 0, width, 0}, 0.4, 0),
                           "size_smaller");
    kit::pop::addAnimation(shareView_->layer(), basic(kit::pop::kLayerOpacity, 1.0, 0.0, 0.3, 0), "alpha_smaller");
    for (const auto& button : {wechatButton_, wechatMomentButton_, weiboButton_, qqButton_}) {
        for (const char* key : {"alpha_larger", "rotate_larger", "scale_larger", "scale_smaller"})
            kit::pop::removeAnimation(button->layer(), key);
        kit::pop::addAnimation(button->layer(), basic(kit::pop::kLayerOpacity, 1.0, 0.0, 0.3, 0), "alpha_smaller");
    }
}

// --- Target buttons ----------------------------------------------------------------------------------------

void XQPublishShareView::share(XQShareTarget target, const char* eventValue)
{
    XQAnalytics::recordEventValue(fromTopic_ ? "topicPage" : "trendsHome", eventValue);
    if (auto delegate = delegate_.lock())
        delegate->publishShareViewToTarget(target, cell_.lock());
}

void XQPublishShareView::shareWeChat()
{
    share(XQShareTarget::weChatSession, "statusBarWechat");
}

void XQPublishShareView::shareWeChatMoment()
{
    share(XQShareTarget::weChatTimeline, "statusBarwechatMoment");
}

void XQPublishShareView::shareWeibo()
{
    share(XQShareTarget::weibo, "statusBarWeibo");
}

void XQPublishShareView::shareQQ()
{
    share(XQShareTarget::qq, "statusBarQQ");
}
