/*
 * Keeps the view on screen in step with a stack of controllers. The stack methods change the
 * children at once and post one pass of runTransition, which compares the new top with shown_,
 * brings the new view in and hands over to finishTransition. The edge swipe has its own path:
 * handleEdgePan begins, updates and ends an interactive pop that moves both views with the finger.
 * Both paths set transitioning_, which holds back posted passes; whichever path is running
 * compares the stack with shown_ once more when it ends. The bar, toolbar and edge recognizer are
 * built on first request.
 */
#include "kit/ui/NavigationController.h"

#include <algorithm>

#include "kit/base/RunLoop.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewAnimation.h"

namespace kit {

namespace {

constexpr double kNavigationStatusBar = 20;
constexpr double kToolbarHeight = 44;
// Share of the width by which the lower screen sits to the left while it is covered: 96 points on
// a 320-point frame.
constexpr double kParallax = 0.3;

// The edge swipe's own checks, used while no one else is its delegate.
class PopDelegate final : public GestureRecognizerDelegate {
public:
    // Held weakly because the controller owns this delegate through builtInPopDelegate_; a strong
    // pointer would keep both alive for good.
    explicit PopDelegate(std::weak_ptr<NavigationController> nav) : nav_(std::move(nav)) {}
    bool gestureRecognizerShouldBegin(GestureRecognizer&) override
    {
        auto nav = nav_.lock();
        // A lone root has nothing to pop to, and a second pop must not start over a running one.
        // handleEdgePan repeats these checks, since a replaced delegate may not make them.
        return nav && nav->viewControllers().size() > 1 && !nav->isTransitioning();
    }

private:
    std::weak_ptr<NavigationController> nav_;
};

// The navigation controller's view: tells its controller when its size changes (the device
// turned), so that the shown screen and the toolbar fill it again.
class NavigationRootView final : public View {
public:
    using View::View;
    std::function<void()> onResize;
    // The size its controller laid its content out for.
    void setLaidOutSize(Size size) { laidOut_ = size; }

protected:
    // A layout pass can come for reasons other than a new size, so the size is compared with the
    // last one handled and onResize runs just for a real change.
    void layoutSubviews() override
    {
        const Size size = bounds().size;
        if (size == laidOut_)
            return;
        // Stored before the callback, so a further layout pass at the same size returns early
        // instead of calling onResize again.
        laidOut_ = size;
        if (onResize)
            onResize();
    }

private:
    Size laidOut_;
};

} // namespace

NavigationController::NavigationController() = default;
NavigationController::~NavigationController() = default;

// A null root is dropped by setViewControllers and leaves the stack empty.
void NavigationController::initWithRootViewController(const std::shared_ptr<ViewController>& root)
{
    setViewControllers({root}, false);
}

std::shared_ptr<ViewController> NavigationController::topViewController() const
{
    return childViewControllers().empty() ? nullptr : childViewControllers().back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const
{
    auto top = topViewController();
    // A controller presented by the navigation controller itself comes before one presented by the
    // top of the stack.
    if (auto p = presentedViewController())
        return p;
    if (top && top->presentedViewController())
        return top->presentedViewController();
    return top;
}

// Adopts the current top as shown_ directly, without a transition. A pass still waiting in the run
// loop then finds shown_ equal to the top and merely refreshes the bar and runs the push
// completions.
void NavigationController::loadView()
{
    Rect screen = Screen::mainScreen().bounds();
    auto root = kit::create<NavigationRootView>(screen);
    // The controller lays out for the screen size below, so the first layout pass at that size
    // must not count as a resize.
    root->setLaidOutSize(screen.size);
    std::weak_ptr<ViewController> weak = weak_from_this();
    // The root view belongs to the controller and holds this closure, so the closure captures the
    // controller weakly to avoid an ownership cycle.
    root->onResize = [weak] {
        auto nav = std::static_pointer_cast<NavigationController>(weak.lock());
        if (!nav || nav->isTransitioning())
            return;
        if (nav->shown_)
            nav->layoutContent(nav->shown_);
        if (nav->toolbar_) {
            const Rect b = nav->view()->bounds();
            nav->toolbar_->setFrame({0, b.height() - kToolbarHeight, b.width(), kToolbarHeight});
        }
    };
    setView(root);
    bar_ = navigationBar();
    // Applies a hidden state that was set before the bar existed.
    placeBar();
    view()->addSubview(bar_);
    view()->addGestureRecognizer(interactivePopGestureRecognizer());
    shown_ = topViewController();
    if (shown_) {
        layoutContent(shown_);
        // Goes below the bar, which was added first, so the bar stays in front of the content.
        view()->insertSubviewBelowSubview(shown_->view(), bar_);
    }
    showBarItems();
}

// Can be called before the view is loaded; loadView later adds this same bar, so styling done
// early is kept.
std::shared_ptr<NavigationBar> NavigationController::navigationBar()
{
    if (!bar_) {
        Rect screen = Screen::mainScreen().bounds();
        bar_ = kit::create<NavigationBar>(Rect{0, kNavigationStatusBar, screen.width(), NavigationBar::height});
        bar_->setAutoresizingMask(Autoresizing::flexibleWidth);
        std::weak_ptr<ViewController> weak = weak_from_this();
        bar_->onBack = [weak] {
            if (auto nav = std::static_pointer_cast<NavigationController>(weak.lock()))
                nav->popViewControllerAnimated(true);
        };
    }
    return bar_;
}

void NavigationController::placeBar()
{
    // With no bar yet, barHidden_ alone keeps the wish until loadView comes here again.
    if (!bar_)
        return;
    bar_->setHidden(barHidden_);
}

std::shared_ptr<View> NavigationController::toolbar()
{
    if (!toolbar_) {
        Rect screen = Screen::mainScreen().bounds();
        toolbar_ = View::create({0, screen.height() - kToolbarHeight, screen.width(), kToolbarHeight});
        toolbar_->setBackgroundColor(Color::fromWhite(0.97));
        toolbar_->setHidden(toolbarHidden_);
        if (isViewLoaded())
            view()->addSubview(toolbar_);
    }
    return toolbar_;
}

void NavigationController::setToolbarHidden(bool hidden, bool)
{
    toolbarHidden_ = hidden;
    // toolbar() builds the toolbar on first use, even when hiding it, so toolbar_ is set from here
    // on.
    toolbar()->setHidden(hidden);
    // A toolbar requested before the view was loaded has no superview yet and is attached here.
    if (isViewLoaded() && !toolbar_->superview())
        view()->addSubview(toolbar_);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool)
{
    barHidden_ = hidden;
    placeBar();
    // Hiding or showing an opaque bar moves the top of the content by 64 points, so the shown view
    // is given its frame again.
    if (shown_ && isViewLoaded())
        layoutContent(shown_);
}

std::shared_ptr<ScreenEdgePanGestureRecognizer> NavigationController::interactivePopGestureRecognizer()
{
    if (!popRecognizer_) {
        std::weak_ptr<ViewController> weak = weak_from_this();
        popRecognizer_ = std::make_shared<ScreenEdgePanGestureRecognizer>([weak](GestureRecognizer& r) {
            if (auto nav = std::static_pointer_cast<NavigationController>(weak.lock()))
                nav->handleEdgePan(r);
        });
        popRecognizer_->edges = ScreenEdgePanGestureRecognizer::Edges::left;
        // The controller keeps its own reference to the built-in delegate, so the delegate lives
        // as long as the controller. sharedFrom needs the controller to be owned by a shared_ptr
        // already, which rules out calling this from a constructor.
        builtInPopDelegate_ = std::make_shared<PopDelegate>(kit::sharedFrom(this));
        popRecognizer_->setDelegate(builtInPopDelegate_);
    }
    return popRecognizer_;
}

// Resting frame of a screen, from which the transitions also measure their offsets. Under a
// translucent or hidden bar the content fills the whole view; under an opaque one it starts below
// status bar and bar. In a 375 by 667 view that gives y 64 and height 603.
Rect NavigationController::contentFrame() const
{
    Rect b = Screen::mainScreen().bounds();
    if (isViewLoaded())
        b = view_->bounds();
    if (bar_ && !barHidden_ && !bar_->isTranslucent())
        return {b.x(), b.y() + kNavigationStatusBar + NavigationBar::height, b.width(),
                b.height() - kNavigationStatusBar - NavigationBar::height};
    return b;
}

void NavigationController::layoutContent(const std::shared_ptr<ViewController>& controller)
{
    controller->view()->setFrame(contentFrame());
}

void NavigationController::showBarItems()
{
    if (!bar_)
        return;
    const auto& stack = childViewControllers();
    if (stack.empty()) {
        bar_->showItems(nullptr, nullptr);
        return;
    }
    // With A, B, C on the stack the bar gets C as top and B as below; with A alone, below is null.
    // The items are passed as plain pointers into the controllers, so the bar has to be told again
    // when the stack changes.
    NavigationItem* below = stack.size() > 1 ? &stack[stack.size() - 2]->navigationItem() : nullptr;
    bar_->showItems(&stack.back()->navigationItem(), below);
}

// The whole stack decides, not just the incoming controller: with A, B, C where B hides the bar,
// it stays hidden while C is on top.
void NavigationController::updateBottomBar(const std::shared_ptr<ViewController>&)
{
    auto tabs = tabBarController();
    if (!tabs)
        return;
    const auto& stack = childViewControllers();
    bool hide = false;
    // Starts at 1 because the root was not pushed, so its own flag does not count.
    for (size_t i = 1; i < stack.size(); ++i)
        hide = hide || stack[i]->hidesBottomBarWhenPushed();
    // While another tab is selected, the tab bar's state is that tab's concern and is left alone.
    if (tabs->selectedViewController().get() == this)
        tabs->setTabBarHidden(hide);
}

// --- Stack changes ----------------------------------------------------------------------------------

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated)
{
    std::erase(controllers, nullptr);
    // Walks a copy, because removeFromParentViewController changes the child list during the loop.
    // Going from A, B to A, C removes B, keeps A and tells C that it is moving in.
    for (const auto& old : std::vector(childViewControllers()))
        if (std::find(controllers.begin(), controllers.end(), old) == controllers.end())
            old->removeFromParentViewController();
    auto self = weak_from_this();
    for (const auto& c : controllers) {
        if (c->parentViewController().get() != this) {
            c->willMoveToParentViewController(this);
            // A controller still held by another parent leaves it first, so that it is not a child
            // of two parents.
            if (auto old = c->parentViewController())
                c->removeFromParentViewController();
        }
        c->setParent(self);
    }
    // Replaces the list as a whole, so controllers that stay can also change their order.
    setChildren(std::move(controllers));
    scheduleTransition(animated);
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller, bool animated)
{
    if (!controller || controller.get() == this)
        return;
    const auto& stack = childViewControllers();
    // A controller already on the stack is ignored; a second entry would put one view at two
    // levels.
    if (std::find(stack.begin(), stack.end(), controller) != stack.end())
        return;
    addChildViewController(controller);
    scheduleTransition(animated);
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                                              std::function<void()> completion)
{
    // Queued before the push, since the transition drains this list. Several pushes made in one
    // run-loop pass share one transition, and their completions then run together in push order.
    if (completion)
        pushCompletions_.push_back(std::move(completion));
    pushViewController(controller, animated);
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated)
{
    // The root stays: with one controller or none, nothing changes and null is returned.
    if (childViewControllers().size() <= 1)
        return nullptr;
    auto top = topViewController();
    // Set before the removal from the stack, while the view is still on screen; finishTransition
    // resets it once that view is gone.
    top->leavingNavigation_ = std::static_pointer_cast<NavigationController>(shared_from_this());
    top->willMoveToParentViewController(nullptr);
    top->removeFromParentViewController();
    scheduleTransition(animated);
    return top;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& controller, bool animated)
{
    std::vector<std::shared_ptr<ViewController>> popped;
    const auto& stack = childViewControllers();
    // This check also guarantees that the loop below ends, as it pops until the given controller
    // is on top.
    if (std::find(stack.begin(), stack.end(), controller) == stack.end())
        return popped;
    while (topViewController() != controller) {
        auto top = topViewController();
        if (popped.empty()) // the one shown: it disappears with the transition
            top->leavingNavigation_ = std::static_pointer_cast<NavigationController>(shared_from_this());
        top->willMoveToParentViewController(nullptr);
        top->removeFromParentViewController();
        // Inserted at the front so the result keeps stack order: popping A, B, C, D to B returns
        // C, D.
        popped.insert(popped.begin(), top);
    }
    if (!popped.empty())
        scheduleTransition(animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated)
{
    // front() on an empty vector is undefined, so an empty stack returns early.
    if (childViewControllers().empty())
        return {};
    return popToViewController(childViewControllers().front(), animated);
}

// --- Transitions ------------------------------------------------------------------------------------

void NavigationController::scheduleTransition(bool animated)
{
    // The last caller in a run-loop pass decides: an animated push of B followed by an unanimated
    // push of C gives one transition straight to C, without animation.
    scheduledAnimated_ = animated;
    if (transitionScheduled_)
        return;
    transitionScheduled_ = true;
    std::weak_ptr<ViewController> weak = weak_from_this();
    RunLoop::main().post([weak] {
        if (auto nav = std::static_pointer_cast<NavigationController>(weak.lock()))
            nav->runTransition();
    });
}

void NavigationController::runTransition()
{
    // Cleared before the early return below, so that finishTransition can post a new pass.
    transitionScheduled_ = false;
    if (transitioning_)
        return; // the running one looks again when it ends
    auto to = topViewController();
    auto from = shown_;
    // With no view there is nothing to move; loadView will take the top as it then is. Waiting
    // completions still have to run.
    if (!isViewLoaded()) {
        // Moved to a local list first: a completion may push again with its own completion, which
        // would otherwise change the vector being looped over. The clear() gives the moved-from
        // member a defined state.
        auto completions = std::move(pushCompletions_);
        pushCompletions_.clear();
        for (auto& c : completions)
            c();
        return;
    }
    showBarItems();
    // Reached when the changes cancel out, such as a push and a pop in one pass, or when just the
    // lower controllers changed. The bar was refreshed above because the item below may differ.
    if (from == to) {
        auto completions = std::move(pushCompletions_);
        pushCompletions_.clear();
        for (auto& c : completions)
            c();
        return;
    }
    // The delegate and appearance callbacks below may drop the last outside reference to this
    // controller.
    auto keep = shared_from_this();
    const bool onScreen = appearance() == Appearance::appeared || appearance() == Appearance::appearing;
    const bool animated = scheduledAnimated_ && onScreen && from && to && view()->window();
    const auto& stack = childViewControllers();
    // Judged by the outgoing controller having left the stack, not by the method called. Replacing
    // A, B with A, C therefore moves like a pop, as B is gone.
    const bool isPop = from && std::find(stack.begin(), stack.end(), from) == stack.end();

    if (to) {
        // Loaded before the delegate is told, so the delegate meets a controller whose view
        // exists.
        to->loadViewIfNeeded();
        if (auto d = delegate_.lock())
            d->willShowViewController(*this, *to, animated);
    }
    if (onScreen && from)
        from->beginAppearanceTransition(false, animated);
    if (onScreen && to)
        to->beginAppearanceTransition(true, animated);
    updateBottomBar(to);
    if (!to) {
        finishTransition(from, to, false, onScreen);
        return;
    }
    layoutContent(to);
    // On a pop the returning view lies under the one sliding away; on a push the new view covers
    // the old one but stays under the bar.
    if (from && from->isViewLoaded() && from->view()->superview() == view() && isPop)
        view()->insertSubviewBelowSubview(to->view(), from->view());
    else
        view()->insertSubviewBelowSubview(to->view(), bar_);
    if (!animated) {
        finishTransition(from, to, false, onScreen);
        return;
    }
    transitioning_ = true;
    auto coordinator = std::make_shared<TransitionCoordinator>();
    coordinator->duration = transitionDuration;
    coordinator->from = from;
    coordinator->to = to;
    coordinator->container = view();
    setTransitionCoordinator(coordinator);
    from->setTransitionCoordinator(coordinator);
    to->setTransitionCoordinator(coordinator);
    const Rect frame = contentFrame();
    const double w = frame.width();
    // Starting place: on a 320-point frame a pushed view begins 320 points to the right, a
    // returning one 96 points to the left.
    to->view()->setFrame(frame.offsetBy(isPop ? -w * kParallax : w, 0));
    auto fromView = from->view();
    auto toView = to->view();
    std::weak_ptr<ViewController> weak = weak_from_this();
    ViewAnimation::animateWithDuration(
        transitionDuration, 0, ViewAnimationOptions::curveEaseInOut,
        [&] {
            toView->setFrame(frame);
            fromView->setFrame(frame.offsetBy(isPop ? w : -w * kParallax, 0));
            // Run inside the animation block so that changes registered alongside share its
            // duration and curve.
            coordinator->runAlongside();
        },
        [weak, from, to, onScreen](bool) {
            if (auto nav = std::static_pointer_cast<NavigationController>(weak.lock()))
                nav->finishTransition(from, to, true, onScreen);
        });
}

// appearanceRunning repeats whether the begin calls were made, so each begin is matched by an end
// and none is ended without one.
void NavigationController::finishTransition(const std::shared_ptr<ViewController>& from,
                                            const std::shared_ptr<ViewController>& to, bool animated,
                                            bool appearanceRunning)
{
    auto keep = shared_from_this();
    if (from && from->isViewLoaded() && from->view()->superview() == view()) {
        from->view()->removeFromSuperview();
        // The animation left this view shifted aside; its resting frame is restored for the next
        // time it is shown.
        from->view()->setFrame(contentFrame());
    }
    if (appearanceRunning && from)
        from->endAppearanceTransition();
    if (from)
        from->leavingNavigation_.reset();
    if (appearanceRunning && to)
        to->endAppearanceTransition();
    // State is settled before the callbacks below, so they find the new screen shown and no
    // transition running.
    shown_ = to;
    transitioning_ = false;
    // Kept in a local because the next line clears the member, while its completions must run
    // after the controllers have let go of it.
    auto coordinator = coordinator_;
    setTransitionCoordinator(nullptr);
    if (from)
        from->setTransitionCoordinator(nullptr);
    if (to)
        to->setTransitionCoordinator(nullptr);
    if (coordinator)
        coordinator->runCompletions();
    if (to)
        if (auto d = delegate_.lock())
            d->didShowViewController(*this, *to, animated);
    auto completions = std::move(pushCompletions_);
    pushCompletions_.clear();
    for (auto& c : completions)
        c();
    // The stack changed while this transition ran, for example a pop during a push animation;
    // another pass catches up using the latest animation wish.
    if (topViewController() != shown_)
        scheduleTransition(scheduledAnimated_);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::appearanceChildren() const
{
    // Uses shown_ and not the top, as the two differ between a stack change and the end of its
    // transition.
    if (shown_)
        return {shown_};
    return {};
}

uint32_t NavigationController::supportedInterfaceOrientations() const
{
    auto top = topViewController();
    // Follows the top of the stack, so a push or pop changes the answer at once, before its
    // transition runs.
    return top ? top->supportedInterfaceOrientations() : InterfaceOrientationMask::allButUpsideDown;
}

bool NavigationController::shouldAutorotate() const
{
    auto top = topViewController();
    return top ? top->shouldAutorotate() : true;
}

// --- Interactive pop --------------------------------------------------------------------------------

void NavigationController::handleEdgePan(GestureRecognizer& recognizer)
{
    auto& pan = static_cast<PanGestureRecognizer&>(recognizer);
    const double w = isViewLoaded() ? view()->bounds().width() : Screen::mainScreen().bounds().width();
    // Share of the width travelled: 80 points of 320 gives 0.25. Dragging left of the start stays
    // at 0.
    double progress = std::clamp(pan.translationInView(view().get()).x / w, 0.0, 1.0);
    switch (recognizer.state()) {
    case GestureRecognizer::State::began:
        if (childViewControllers().size() <= 1 || transitioning_ || interactiveFrom_)
            return;
        beginInteractivePop();
        updateInteractivePop(progress);
        return;
    case GestureRecognizer::State::changed:
        // A swipe refused at its start has no interactiveFrom_, so its later events are ignored.
        if (interactiveFrom_)
            updateInteractivePop(progress);
        return;
    case GestureRecognizer::State::ended:
    case GestureRecognizer::State::cancelled: {
        if (!interactiveFrom_)
            return;
        double vx = pan.velocityInView(view().get()).x;
        // A rightward flick above 300 completes from any distance, so 0.2 at 350 pops. Past half
        // the width the pop completes unless the finger moves left at 300 or faster: 0.6 at -400
        // is cancelled. A gesture the system cancels does not complete.
        bool complete = recognizer.state() == GestureRecognizer::State::ended &&
                        (vx > 300 || (progress > 0.5 && vx > -300));
        endInteractivePop(complete, progress);
        return;
    }
    default: return;
    }
}

// Needs at least two controllers, which handleEdgePan checks. The top leaves the child list but
// keeps its parent link and shown_ still points to it, so a cancelled swipe can put it back
// without any move callbacks.
void NavigationController::beginInteractivePop()
{
    auto keep = shared_from_this();
    auto stack = childViewControllers();
    interactiveFrom_ = stack.back();
    interactiveTo_ = stack[stack.size() - 2];
    stack.pop_back();
    setChildren(stack); // the top leaves the stack while the finger decides
    // Saved before the callbacks below, where the delegate or the incoming controller may hide or
    // show the bar; a cancelled swipe restores it.
    barHiddenBeforeInteractive_ = barHidden_;
    transitioning_ = true;
    auto coordinator = std::make_shared<TransitionCoordinator>();
    coordinator->interactive = true;
    coordinator->duration = transitionDuration;
    coordinator->from = interactiveFrom_;
    coordinator->to = interactiveTo_;
    coordinator->container = view();
    interactiveCoordinator_ = coordinator;
    setTransitionCoordinator(coordinator);
    interactiveFrom_->setTransitionCoordinator(coordinator);
    interactiveTo_->setTransitionCoordinator(coordinator);
    if (auto d = delegate_.lock())
        d->willShowViewController(*this, *interactiveTo_, true);
    interactiveFrom_->beginAppearanceTransition(false, true);
    interactiveTo_->beginAppearanceTransition(true, true);
    showBarItems();
    updateBottomBar(interactiveTo_);
    layoutContent(interactiveTo_);
    view()->insertSubviewBelowSubview(interactiveTo_->view(), interactiveFrom_->view());
    // No timed animation runs while the finger leads, so alongside changes take effect at once.
    ViewAnimation::performWithoutAnimation([&] { coordinator->runAlongside(); });
}

void NavigationController::updateInteractivePop(double progress)
{
    const Rect frame = contentFrame();
    const double w = frame.width();
    interactiveCoordinator_->percent = progress;
    interactiveFrom_->view()->setFrame(frame.offsetBy(w * progress, 0));
    // The lower view closes its gap as the upper one leaves: at 0.25 on a 320-point frame they
    // stand at -72 and 80.
    interactiveTo_->view()->setFrame(frame.offsetBy(-w * kParallax * (1 - progress), 0));
}

void NavigationController::endInteractivePop(bool complete, double progress)
{
    auto keep = shared_from_this();
    auto from = interactiveFrom_;
    auto to = interactiveTo_;
    auto coordinator = interactiveCoordinator_;
    // Set before the interaction-ended callbacks, so they can read the outcome.
    coordinator->cancelled = !complete;
    coordinator->runInteractionEnded();
    const Rect frame = contentFrame();
    const double w = frame.width();
    // Takes the share of the full time that matches the distance left: completing from 0.6 lasts
    // 0.14 s, cancelling from 0.2 lasts 0.07 s. The floor of 0.05 s covers a finger lifted almost
    // at either end.
    double duration = std::max(0.05, transitionDuration * (complete ? 1 - progress : progress));
    std::weak_ptr<ViewController> weak = weak_from_this();
    ViewAnimation::animateWithDuration(
        duration, 0, ViewAnimationOptions::curveEaseOut,
        [&] {
            from->view()->setFrame(complete ? frame.offsetBy(w, 0) : frame);
            to->view()->setFrame(complete ? frame : frame.offsetBy(-w * kParallax, 0));
        },
        [weak, from, to, coordinator, complete](bool) {
            auto nav = std::static_pointer_cast<NavigationController>(weak.lock());
            if (!nav)
                return;
            nav->interactiveFrom_.reset();
            nav->interactiveTo_.reset();
            nav->interactiveCoordinator_.reset();
            nav->transitioning_ = false;
            nav->setTransitionCoordinator(nullptr);
            from->setTransitionCoordinator(nullptr);
            to->setTransitionCoordinator(nullptr);
            if (complete) {
                from->view()->removeFromSuperview();
                from->view()->setFrame(nav->contentFrame());
                from->endAppearanceTransition();
                to->endAppearanceTransition();
                // The parent link left in place by beginInteractivePop is cut here, after the
                // disappearance has ended.
                from->willMoveToParentViewController(nullptr);
                from->setParent({});
                from->didMoveToParentViewController(nullptr);
                nav->shown_ = to;
                coordinator->runCompletions();
                if (auto d = nav->delegate_.lock())
                    d->didShowViewController(*nav, *to, true);
            } else {
                to->view()->removeFromSuperview();
                to->view()->setFrame(nav->contentFrame());
                auto stack = nav->childViewControllers();
                // Added to the stack as it is now, not to a saved copy, so changes made during the
                // swipe are kept.
                stack.push_back(from);
                nav->setChildren(stack);
                // shown_ is still the old top here, so this also lays that view out again for the
                // restored bar.
                nav->setNavigationBarHidden(nav->barHiddenBeforeInteractive_, false);
                nav->showBarItems();
                nav->updateBottomBar(from);
                // Both controllers were halfway through the opposite change. Each is turned round
                // with a new begin and then ended: the lower one disappears, the old top appears
                // again.
                to->beginAppearanceTransition(false, true);
                to->endAppearanceTransition();
                from->beginAppearanceTransition(true, true);
                from->endAppearanceTransition();
                nav->shown_ = from;
                coordinator->runCompletions();
            }
            // Changes made during the swipe were held back by transitioning_; they are now shown
            // without animation.
            if (nav->topViewController() != nav->shown_)
                nav->scheduleTransition(false);
        });
}

} // namespace kit
