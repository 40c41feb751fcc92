// KQUtil: progress indicators, the bubble guide, presenting a screen in its own navigation.
#include <mutex>
#include <vector>

#include "core/KQUserManager.h"
#include "core/KQUtilHud.h"
#include "core/KQUtilToast.h"
#include "kit/base/ClassRegistry.h"
#include "kit/base/Dispatch.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/RunLoop.h"
#include "kit/graphics/Image.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewAnimation.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace {

// Pairs a spinner with the view it covers. Both pointers are weak, so this record keeps neither
// alive, and each use has to lock them first.
struct BusyHud {
    std::weak_ptr<kit::View> view;
    std::weak_ptr<kit::ProgressHUD> hud;
};

struct HudState {
    // The HUDs of showHud still up; they go when the session ends. A toast shown over the same view
    // later is another HUD and keeps its own time.
    std::vector<BusyHud> busy;
    // Also serves as the mark that the observer is registered; observeSessionEnd tests it.
    kit::ObserverToken sessionObserver;
    KQUtil::ViewAction showNewHud;
    KQUtil::ViewAction hideNewHud;
    KQUtil::NavigationWrapper wrapper;
};

// Kept for the whole process (never destroyed, so its observer outlives no notification centre).
HudState& hudState()
{
    static auto* state = new HudState();
    return *state;
}

// Takes the list out of the shared state before hiding anything, so a showHud or hideHud call made
// during the hiding changes the shared list and not the one being walked.
void hideBusyHuds()
{
    auto busy = std::move(hudState().busy);
    hudState().busy.clear();
    for (auto& entry : busy)
        if (auto hud = entry.hud.lock())
            hud->hide(true);
}

// Called by each showHud, but registers only the first time, since the stored token stops later
// calls.
void observeSessionEnd()
{
    auto& state = hudState();
    if (state.sessionObserver)
        return;
    state.sessionObserver = kit::NotificationCenter::defaultCenter().addObserver(
        kNotificationSessionEnded, [](const kit::Notification&) {
            // The notification may arrive on another thread, while the HUDs and the unlocked busy
            // list belong to the main one. On the main thread the spinners are hidden at once,
            // otherwise the work is queued there.
            if (kit::isMainThread())
                hideBusyHuds();
            else
                kit::dispatch::main([] { hideBusyHuds(); });
        });
}

} // namespace

// --- Progress indicators --------------------------------------------------------------------------

void KQUtil::showHud(const std::shared_ptr<kit::View>& view)
{
    if (!view)
        return;
    observeSessionEnd();
    auto hud = kit::ProgressHUD::showHUDAddedTo(view, true);
    auto& busy = hudState().busy;
    // Drops entries whose HUD or view is already gone, so the list does not grow when spinners
    // disappear without hideHud. Two calls for one view leave two entries, and hideHud hides both.
    std::erase_if(busy, [](const BusyHud& entry) { return entry.hud.expired() || entry.view.expired(); });
    busy.push_back({view, hud});
}

// Hides the spinners showHud put over the view (not a toast shown over it since).
void KQUtil::hideHud(const std::shared_ptr<kit::View>& view)
{
    if (!view)
        return;
    auto& busy = hudState().busy;
    bool found = false;
    for (auto& entry : busy) {
        if (entry.view.lock() != view)
            continue;
        // Set even if the HUD itself has already gone, because a recorded entry for the view is
        // enough to skip the fallback below.
        found = true;
        if (auto hud = entry.hud.lock())
            hud->hide(true);
    }
    // Erasing waits until the loop above is done, as removing entries inside it would invalidate
    // its iterators. Dead entries of other views are cleared in the same pass.
    std::erase_if(busy, [&view](const BusyHud& entry) {
        auto shown = entry.view.lock();
        return !shown || shown == view || entry.hud.expired();
    });
    // With no entry recorded for this view, ProgressHUD is asked to find one over it, which covers
    // HUDs that were not put up through showHud.
    if (!found)
        kit::ProgressHUD::hideHUDForView(view, true);
}

// Replaces both actions together. As long as an action is empty, showNewHud or hideNewHud does
// nothing.
void KQUtil::setNewHud(ViewAction show, ViewAction hide)
{
    hudState().showNewHud = std::move(show);
    hudState().hideNewHud = std::move(hide);
}

void KQUtil::showNewHud(const std::shared_ptr<kit::View>& view)
{
    if (auto& show = hudState().showNewHud)
        show(view);
}

void KQUtil::hideNewHud(const std::shared_ptr<kit::View>& view)
{
    if (auto& hide = hudState().hideNewHud)
        hide(view);
}

// --- Bubble guide ---------------------------------------------------------------------------------

std::shared_ptr<kit::Image> KQUtil::getResizeGuideBgImageWithName(std::string_view name)
{
    auto image = kit::Image::namedIfExists(name);
    if (!image)
        return nullptr;
    auto size = image->size();
    // The insets scale with the image's own size: one 100 wide and 40 high gets 20, 10, 20 and 90,
    // in this order.
    return image->resizable({size.height * 0.5, size.width * 0.1, size.height * 0.5, size.width * 0.9},
                            kit::ImageResizingMode::stretch);
}

// Closes the guide on a tap. The recognizer sits on the full-screen mask, so fading and removing
// that view takes the bubble, label and arrow with it.
void KQUtil::finishGuide(kit::GestureRecognizer& recognizer)
{
    auto mask = recognizer.view();
    if (!mask)
        return;
    std::weak_ptr<kit::View> weakMask = mask;
    kit::ViewAnimation::animateWithDuration(
        0.5,
        [weakMask] {
            // 0.01 lies under the 0.1 limit that the timed close in displayBubbleGuideWithTitle
            // checks, so that close leaves a mask alone once a tap has begun to fade it.
            if (auto m = weakMask.lock())
                m->setAlpha(0.01);
        },
        [weakMask](bool) {
            if (auto m = weakMask.lock())
                m->removeFromSuperview();
        });
}

// Lays a clear mask over the key window and a bubble with text and arrow on top of it. The bubble
// fades in over 0.5 seconds, stays for 4 and fades out over 0.5, unless a tap on the mask closes
// it sooner. Without a key window nothing is shown.
void KQUtil::displayBubbleGuideWithTitle(const std::string& title, kit::Size size, bool pointToTop, float yOffset,
                                         float leftDistance, float arrowLeftPercent)
{
    auto window = kit::Window::keyWindow();
    if (!window)
        return;
    auto screen = kit::Screen::mainScreen().bounds();
    auto mask = kit::create<kit::View>(kit::Rect{0, 0, screen.width(), screen.height()});
    mask->setBackgroundColor(kit::Color::clearColor());
    mask->setUserInteractionEnabled(true);
    mask->addGestureRecognizer(
        std::make_shared<kit::TapGestureRecognizer>([](kit::GestureRecognizer& tap) { KQUtil::finishGuide(tap); }));

    auto bubble = kit::create<kit::ImageView>();
    bubble->setImage(getResizeGuideBgImageWithName("20_guide_background_down"));
    // The bubble's position counts from the mask's top left corner, which is the window's origin.
    bubble->setFrame({leftDistance, yOffset, size.width, size.height});
    // Only the bubble starts transparent. The mask keeps its full alpha until it is closed, which
    // the timed close relies on.
    bubble->setAlpha(0);

    auto label = kit::Label::create();
    label->setText(title);
    label->setTextColor(kit::Color::whiteColor());
    label->setFont(kit::Font::systemFont(15));
    label->setNumberOfLines(0);
    // The 30 is a margin of 15 on each side, matching the label's x of 15 below.
    label->setPreferredMaxLayoutWidth(size.width - 30);
    auto fitted = label->sizeThatFits({size.width - 30, size.height});
    // The text is centred vertically and never taller than the bubble. In a bubble 60 high, text
    // of 40 starts at y 10, while text needing 80 is held to 60 and starts at 0.
    double labelHeight = std::min(fitted.height, size.height);
    label->setFrame({15, (size.height - labelHeight) / 2, size.width - 30, labelHeight});

    auto arrow = kit::create<kit::ImageView>();
    arrow->setImage(kit::Image::namedIfExists(pointToTop ? "20_guide_arrow_up" : "20_guide_arrow_down"));
    // A missing arrow image gives an empty size, so the arithmetic below still works.
    kit::Size arrowSize = arrow->image() ? arrow->image()->size() : kit::Size{};
    // Despite its name, arrowLeftPercent is a fraction of the width: 0.5 in a bubble 200 wide puts
    // the arrow's left edge at 92.
    double arrowLeft = arrowLeftPercent * size.width - 8;
    // The arrow overlaps the bubble's edge by 2. An arrow 10 high gets y -8 when it points up; in
    // a bubble 60 high, one pointing down gets y 58.
    double arrowTop = pointToTop ? 2 - arrowSize.height : size.height - 2;
    arrow->setFrame({arrowLeft, arrowTop, arrowSize.width, arrowSize.height});

    window->addSubview(mask);
    mask->addSubview(bubble);
    bubble->addSubview(label);
    bubble->addSubview(arrow);

    // The view tree owns the views from here on. The animation blocks hold weak pointers, so a
    // pending timer does not keep a removed guide alive.
    std::weak_ptr<kit::View> weakMask = mask;
    std::weak_ptr<kit::View> weakBubble = bubble;
    kit::ViewAnimation::animateWithDuration(
        0.5,
        [weakBubble] {
            if (auto b = weakBubble.lock())
                b->setAlpha(1);
        },
        [weakMask](bool) {
            // The 4 seconds start when the fade-in has finished, not when the guide is added.
            kit::dispatch::after(4.0, [weakMask] {
                auto m = weakMask.lock();
                // Stops if a tap has already removed the mask or is still fading it out.
                if (!m || m->alpha() <= 0.1)
                    return;
                kit::ViewAnimation::animateWithDuration(
                    0.5,
                    [weakMask] {
                        if (auto v = weakMask.lock())
                            v->setAlpha(0);
                    },
                    [weakMask](bool) {
                        if (auto v = weakMask.lock())
                            v->removeFromSuperview();
                    });
            });
        });
}

// --- Presenting -----------------------------------------------------------------------------------

void KQUtil::setNavigationWrapper(NavigationWrapper wrapper)
{
    hudState().wrapper = std::move(wrapper);
}

// Puts the controller inside a navigation screen and lets targetController present that. If either
// is null, nothing happens.
void KQUtil::presentControlelr(const std::shared_ptr<kit::ViewController>& controller,
                               const std::shared_ptr<kit::ViewController>& targetController)
{
    if (!controller || !targetController)
        return;
    auto& wrapper = hudState().wrapper;
    std::shared_ptr<kit::ViewController> nav = wrapper
                                                   ? wrapper(controller)
                                                   : kit::NavigationController::makeWithRootViewController(controller);
    targetController->presentViewController(nav, true);
}
