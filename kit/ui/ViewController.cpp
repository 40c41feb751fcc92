/*
 * Runs a controller's life: loading its view on first use, keeping its children, passing
 * appearance changes down to them, and presenting and dismissing other controllers. An appearance
 * change is a begin and end pair, and the view enters or leaves the window between the two.
 * Presentations link the root controllers of two trees: the presenter owns the presented
 * controller, which points back weakly. One count shared by all controllers lets a single
 * presentation or dismissal run at a time. A TransitionCoordinator held by both sides carries the
 * alongside animations and the completions.
 */
#include "kit/ui/ViewController.h"

#include <algorithm>

#include "kit/base/Log.h"
#include "kit/ui/AppearanceHook.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewAnimation.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {
// A function-local static is built on first use, so the hooks can be set even from another file's
// static initializer.
AppearanceHooks& hooksStorage()
{
    static AppearanceHooks hooks;
    return hooks;
}
} // namespace

void setAppearanceHooks(AppearanceHooks hooks)
{
    hooksStorage() = std::move(hooks);
}

const AppearanceHooks& appearanceHooks()
{
    return hooksStorage();
}

namespace {
// Counts dismissals as well as presentations, across all windows. It stays above 0 from the start
// of a transition until its appearance calls are done, and no other transition starts meanwhile.
int gPresentationsRunning = 0;
constexpr double kPresentDuration = 0.4;
constexpr double kDissolveDuration = 0.3;
} // namespace

bool isPresentationInProgress()
{
    return gPresentationsRunning > 0;
}

void resetPresentationsForTesting()
{
    gPresentationsRunning = 0;
}

ViewController::ViewController()
{
    Creation::requireCreating(this, "kit::ViewController");
}

void ViewController::setup()
{
    if (setUp_)
        Creation::fail("ViewController::setup() ran twice: only kit::create runs it", typeid(*this));
    setUp_ = true;
}

// The flag catches two mistakes: already set when the base setup() begins means a second run, and
// still clear here means an override did not call its base.
void ViewController::runSetup()
{
    setup();
    if (!setUp_)
        Creation::fail("setup() did not reach ViewController::setup(): an override calls its base's setup() first",
                       typeid(*this));
}

ViewController::~ViewController() = default;

// Loads the view on first use. While loadView() runs, a nested call returns view_ as it stands,
// possibly null, instead of loading again. By the time viewDidLoad() runs the view is set, so
// calling view() there is fine.
std::shared_ptr<View> ViewController::view()
{
    if (view_ || loadingView_)
        return view_;
    // In a constructor no shared_ptr owns the object yet, so weak_from_this() would be empty and
    // the view would get no link to its controller.
    if (!setUp_)
        Creation::fail("the view was loaded before set-up: use it in setup() or later, not in a constructor",
                       typeid(*this));
    loadingView_ = true;
    loadView();
    if (!view_)
        view_ = View::create(Screen::mainScreen().bounds());
    // loadView() may assign view_ directly, as the base does, without going through setView(), so
    // the link is made here in either case.
    Responder::setViewController(*view_, weak_from_this());
    loadingView_ = false;
    viewDidLoad();
    return view_;
}

void ViewController::loadView()
{
    view_ = View::create(Screen::mainScreen().bounds());
}

void ViewController::setView(std::shared_ptr<View> view)
{
    if (view_ == view)
        return;
    // The old view must stop pointing at this controller before it is replaced. It is not removed
    // from its superview.
    if (view_)
        Responder::setViewController(*view_, {});
    view_ = std::move(view);
    if (view_)
        Responder::setViewController(*view_, weak_from_this());
}

void ViewController::setTitle(std::string title)
{
    title_ = title;
    navigationItem_.setTitle(title);
    // An item that does not exist yet needs nothing, because tabBarItem() gives it title_ when it
    // creates it.
    if (tabBarItem_)
        tabBarItem_->setTitle(std::move(title));
}

std::shared_ptr<TabBarItem> ViewController::tabBarItem()
{
    if (!tabBarItem_) {
        tabBarItem_ = std::make_shared<TabBarItem>();
        tabBarItem_->setTitle(title_);
    }
    return tabBarItem_;
}

void ViewController::setTabBarItem(std::shared_ptr<TabBarItem> item)
{
    tabBarItem_ = std::move(item);
    if (auto tabs = tabBarController())
        tabs->refreshTabBar();
}

// --- Containment ------------------------------------------------------------------------------------

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child)
{
    if (!child || child.get() == this)
        return;
    if (!setUp_)
        Creation::fail("a child controller was added before set-up: add it in setup() or later", typeid(*this));
    // A child has one parent at a time, so it leaves another parent first and gets that parent's
    // removal callback before this one's. Adding it again to the same parent changes nothing.
    if (auto old = child->parentViewController(); old && old.get() != this)
        child->removeFromParentViewController();
    if (std::find(children_.begin(), children_.end(), child) != children_.end())
        return;
    child->willMoveToParentViewController(this);
    children_.push_back(child);
    child->parent_ = weak_from_this();
}

// Swaps the views of two children at once. The completion runs before the call returns, with false
// when either controller is not a child here or both are the same.
void ViewController::transitionFromViewController(const std::shared_ptr<ViewController>& from,
                                                  const std::shared_ptr<ViewController>& to, double duration,
                                                  const std::function<void(bool finished)>& completion)
{
    (void)duration;
    auto isChild = [this](const std::shared_ptr<ViewController>& c) {
        return c && std::find(children_.begin(), children_.end(), c) != children_.end();
    };
    if (!isChild(from) || !isChild(to) || from == to) {
        if (completion)
            completion(false);
        return;
    }
    auto keep = shared_from_this();
    // The view is read only if loaded, so that it is not created just to be removed. Without it,
    // or without a superview, there is no host and the new view is not inserted anywhere.
    auto fromView = from->isViewLoaded() ? from->view_ : nullptr;
    auto host = fromView ? fromView->superview() : nullptr;
    // Appearance calls go to the children only while this controller is itself on screen or coming
    // on; otherwise a child would report appearing inside a hidden parent.
    bool shown = appearance_ == Appearance::appeared || appearance_ == Appearance::appearing;
    if (shown) {
        from->beginAppearanceTransition(false, false);
        to->beginAppearanceTransition(true, false);
    }
    auto toView = to->view();
    if (host) {
        toView->removeFromSuperview();
        host->addSubview(toView);
    }
    if (fromView)
        fromView->removeFromSuperview();
    if (shown) {
        from->endAppearanceTransition();
        to->endAppearanceTransition();
    }
    if (completion)
        completion(true);
}

void ViewController::removeFromParentViewController()
{
    auto parent = parentViewController();
    if (!parent)
        return;
    // The parent's list may hold the last reference, so this one keeps the object alive through
    // the erase and the callback.
    auto self = shared_from_this();
    std::erase(parent->children_, self);
    parent_.reset();
    didMoveToParentViewController(nullptr);
}

// Finds the nearest enclosing navigation controller. The search starts at the parent, so a
// navigation controller does not answer itself; leavingNavigation_ counts only when no ancestor
// matches.
std::shared_ptr<NavigationController> ViewController::navigationController() const
{
    for (auto p = parentViewController(); p; p = p->parentViewController())
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(p))
            return nav;
    return leavingNavigation_.lock();
}

void ViewController::showViewController(const std::shared_ptr<ViewController>& controller,
                                        const std::shared_ptr<void>& sender)
{
    (void)sender;
    if (!controller)
        return;
    // navigationController() looks only at ancestors, so this controller is tested first in case
    // it is a navigation controller itself.
    auto navigation = std::dynamic_pointer_cast<NavigationController>(shared_from_this());
    if (!navigation)
        navigation = navigationController();
    if (navigation) {
        navigation->pushViewController(controller, true);
        return;
    }
    presentViewController(controller, true);
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const
{
    for (auto p = parentViewController(); p; p = p->parentViewController())
        if (auto tabs = std::dynamic_pointer_cast<TabBarController>(p))
            return tabs;
    return nullptr;
}

std::shared_ptr<TransitionCoordinator> ViewController::transitionCoordinator() const
{
    // The nearest coordinator wins. A presentation sets it on the presenting root, and controllers
    // nested below reach it through their parents.
    if (coordinator_)
        return coordinator_;
    if (auto p = parentViewController())
        return p->transitionCoordinator();
    return nullptr;
}

// --- Appearance -------------------------------------------------------------------------------------

std::vector<std::shared_ptr<ViewController>> ViewController::appearanceChildren() const
{
    // Only children whose loaded view lies inside this view take part, so one kept off screen
    // hears nothing. The result is a separate list that owns its entries, so a callback may add or
    // remove children while the caller walks it.
    std::vector<std::shared_ptr<ViewController>> out;
    if (!view_)
        return out;
    for (const auto& c : children_)
        if (c->isViewLoaded() && c->view_->isDescendantOfView(view_.get()))
            out.push_back(c);
    return out;
}

// Ignores a repeat of the current direction but accepts a reversal: from appeared, begin(false),
// begin(true) and end give viewWillDisappear, viewWillAppear and viewDidAppear, with no
// viewDidDisappear.
void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    auto keep = shared_from_this();
    appearanceAnimated_ = animated;
    if (appearing) {
        if (appearance_ == Appearance::appearing || appearance_ == Appearance::appeared)
            return;
        // Loading comes first so that viewDidLoad() runs before the hook and viewWillAppear().
        loadViewIfNeeded();
        appearance_ = Appearance::appearing;
        if (const auto& hook = appearanceHooks().willAppear)
            hook(*this);
        viewWillAppear(animated);
    } else {
        if (appearance_ == Appearance::disappearing || appearance_ == Appearance::disappeared)
            return;
        appearance_ = Appearance::disappearing;
        viewWillDisappear(animated);
    }
    // The list is made after this controller's own callback, so a child whose view was added in
    // viewWillAppear() is included.
    for (const auto& c : appearanceChildren())
        c->beginAppearanceTransition(appearing, animated);
}

// Completes whichever change is under way, with the animated flag that the begin call stored. In a
// settled state it does nothing and does not reach the children.
void ViewController::endAppearanceTransition()
{
    auto keep = shared_from_this();
    if (appearance_ == Appearance::appearing) {
        appearance_ = Appearance::appeared;
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == Appearance::disappearing) {
        appearance_ = Appearance::disappeared;
        viewDidDisappear(appearanceAnimated_);
        if (const auto& hook = appearanceHooks().didDisappear)
            hook(*this);
    } else {
        return;
    }
    for (const auto& c : appearanceChildren())
        c->endAppearanceTransition();
}

void ViewController::sendMemoryWarning()
{
    auto keep = shared_from_this();
    didReceiveMemoryWarning();
    // Walks a copy, since a handler may change children_.
    for (const auto& c : std::vector(children_))
        c->sendMemoryWarning();
    if (presented_)
        presented_->sendMemoryWarning();
}

// Events go to the superview of the controller's view, then to the presenter, then to the parent.
// The result is a plain pointer that keeps nothing alive, so it is valid only while its owners
// hold it.
Responder* ViewController::nextResponder() const
{
    if (view_)
        if (auto s = view_->superview())
            return s.get();
    if (auto p = presentingViewController())
        return p.get();
    if (auto p = parentViewController())
        return p.get();
    return nullptr;
}

// --- Presentation -----------------------------------------------------------------------------------

std::shared_ptr<ViewController> ViewController::presentingViewController() const
{
    // presenting_ is set only on the root of a presented tree, so a nested child climbs its
    // parents to find it.
    for (const ViewController* c = this; c;) {
        if (auto p = c->presenting_.lock())
            return p;
        auto parent = c->parentViewController();
        c = parent.get();
    }
    return nullptr;
}

namespace {

// With these styles the presenter's view leaves the window and the presenter gets appearance
// calls. With other styles it stays behind the presented view and gets none.
bool coversPresenter(ModalPresentationStyle style)
{
    return style == ModalPresentationStyle::fullScreen || style == ModalPresentationStyle::currentContext;
}

std::shared_ptr<ViewController> rootMost(std::shared_ptr<ViewController> c)
{
    while (auto p = c->parentViewController())
        c = p;
    return c;
}

} // namespace

void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                                           std::function<void()> completion)
{
    if (!controller)
        return;
    // The link is kept on the root: a call from a page inside a navigation controller makes the
    // outermost container the presenter.
    auto presenter = rootMost(shared_from_this());
    // Refused when the root already presents something, when a transition is running, or when the
    // controller is already presented. The completion is not called then.
    if (presenter->presented_ || isPresentationInProgress() || controller->presenting_.lock()) {
        log::warning("present refused: a presentation is running or the controller already presents");
        return;
    }
    auto window = presenter->isViewLoaded() ? presenter->view()->window() : nullptr;
    presenter->presented_ = controller;
    controller->presenting_ = presenter;
    // Without a window the two controllers stay linked, but no view is added, no appearance calls
    // are made, and the completion runs at once.
    if (!window) {
        log::warning("present: the presenting controller is not in a window");
        if (completion)
            completion();
        return;
    }
    ++gPresentationsRunning;
    const bool covers = coversPresenter(controller->modalPresentationStyle);
    auto coordinator = std::make_shared<TransitionCoordinator>();
    coordinator->animated = animated;
    // An animated cross-dissolve takes 0.3 seconds, other animated styles take 0.4, and an
    // unanimated presentation takes 0.
    coordinator->duration = animated ? (controller->modalTransitionStyle == ModalTransitionStyle::crossDissolve
                                            ? kDissolveDuration
                                            : kPresentDuration)
                                     : 0;
    coordinator->from = presenter;
    coordinator->to = controller;
    coordinator->container = window;
    presenter->coordinator_ = coordinator;
    controller->coordinator_ = coordinator;

    if (covers)
        presenter->beginAppearanceTransition(false, animated);
    // Comes before the view enters the window, so viewWillAppear() can still prepare it unseen.
    controller->beginAppearanceTransition(true, animated);
    auto v = controller->view();
    Rect bounds = window->bounds();
    v->setFrame(bounds);
    window->addSubview(v);
    if (!animated) {
        coordinator->runAlongside();
        finishPresentation(controller, animated, std::move(completion));
        return;
    }
    // Starting state without animation, then the move.
    if (controller->modalTransitionStyle == ModalTransitionStyle::crossDissolve)
        v->setAlpha(0);
    else
        v->setFrame(bounds.offsetBy(0, bounds.height()));
    // The animation must not keep the presenter's side alive, so the completion checks whether it
    // still exists. The presented controller is held strongly until then.
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    // The block runs before this call returns, so it may capture locals by reference; the
    // completion runs later and must capture by value. In a window 800 high the view slides from y
    // 800 to 0. Alongside changes run inside the block to share its timing.
    ViewAnimation::animateWithDuration(
        coordinator->duration, 0, ViewAnimationOptions::curveEaseOut,
        [&] {
            v->setAlpha(1);
            v->setFrame(bounds);
            coordinator->runAlongside();
        },
        [weakSelf, controller, animated, completion](bool) mutable {
            if (auto self = weakSelf.lock())
                self->finishPresentation(controller, animated, std::move(completion));
            else
                --gPresentationsRunning;
        });
}

// Ends a presentation, animated or not: takes a covered presenter's view out of the window, then
// sends the presenter's did-disappear before the controller's did-appear.
void ViewController::finishPresentation(const std::shared_ptr<ViewController>& controller, bool animated,
                                        std::function<void()> completion)
{
    (void)animated;
    auto presenter = rootMost(shared_from_this());
    const bool covers = coversPresenter(controller->modalPresentationStyle);
    if (covers && presenter->isViewLoaded() && presenter->view()->superview())
        presenter->view()->removeFromSuperview();
    if (covers)
        presenter->endAppearanceTransition();
    controller->endAppearanceTransition();
    // Taken before the resets so that its completions can still run. They run after the count
    // drops, so they may start another presentation; from viewDidAppear() one would still be
    // refused.
    auto coordinator = controller->coordinator_;
    presenter->coordinator_.reset();
    controller->coordinator_.reset();
    --gPresentationsRunning;
    if (coordinator)
        coordinator->runCompletions();
    if (completion)
        completion();
}

// Dismisses what this tree presents, or else this tree itself. If A presents B, a call on either
// removes B; if B also presents C, a call on B removes only C, while a call on A removes both.
void ViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    auto self = shared_from_this();
    std::shared_ptr<ViewController> presenter;
    std::shared_ptr<ViewController> target;
    auto root = rootMost(self);
    if (root->presented_) {
        presenter = root;
        target = root->presented_;
    } else if (auto p = root->presenting_.lock()) {
        presenter = p;
        target = root;
    }
    // With nothing to dismiss, or a transition already running, the completion still runs, before
    // the call returns.
    if (!target || isPresentationInProgress()) {
        if (completion)
            completion();
        return;
    }
    // Anything the target presents goes first, at once.
    if (target->presented_)
        target->dismissViewController(false, nullptr);
    // Read after the nested dismissal, which may have put the target's view back in the window.
    auto window = target->isViewLoaded() ? target->view()->window() : nullptr;
    const bool covers = coversPresenter(target->modalPresentationStyle);
    // Captures by value, because an animated dismissal runs it after this method returns. Holding
    // the target here also keeps it alive once presented_ is reset.
    auto finish = [presenter, target, covers, completion]() {
        if (target->isViewLoaded())
            target->view()->removeFromSuperview();
        target->endAppearanceTransition();
        if (covers)
            presenter->endAppearanceTransition();
        auto coordinator = target->coordinator_;
        presenter->coordinator_.reset();
        target->coordinator_.reset();
        // Both links are cleared and the count lowered before the completions run, so these can
        // present again from the same controller.
        presenter->presented_.reset();
        target->presenting_.reset();
        --gPresentationsRunning;
        if (coordinator)
            coordinator->runCompletions();
        if (completion)
            completion();
    };
    ++gPresentationsRunning;
    auto coordinator = std::make_shared<TransitionCoordinator>();
    // Without a window there is nothing to animate, so the dismissal finishes at once even when
    // animation was asked for.
    coordinator->animated = animated && window;
    coordinator->duration = coordinator->animated ? kPresentDuration : 0;
    coordinator->from = target;
    coordinator->to = presenter;
    coordinator->container = window;
    presenter->coordinator_ = coordinator;
    target->coordinator_ = coordinator;
    target->beginAppearanceTransition(false, animated);
    if (covers)
        presenter->beginAppearanceTransition(true, animated);
    // A covered presenter's view was taken out when the presentation finished. It goes back below
    // the target before the animation, so that it shows as the target leaves, and takes the
    // window's current size, which may have changed meanwhile.
    if (window && covers && presenter->isViewLoaded() && !presenter->view()->superview()) {
        presenter->view()->setFrame(window->bounds());
        window->insertSubviewBelowSubview(presenter->view(), target->view());
    }
    if (!coordinator->animated) {
        coordinator->runAlongside();
        finish();
        return;
    }
    auto v = target->view();
    const bool dissolve = target->modalTransitionStyle == ModalTransitionStyle::crossDissolve;
    // One window height down: with bounds at y 0 and 800 high, the view ends at y 800, just below
    // the visible area.
    Rect away = window->bounds().offsetBy(0, window->bounds().height());
    ViewAnimation::animateWithDuration(
        coordinator->duration, 0, ViewAnimationOptions::curveEaseIn,
        [&] {
            if (dissolve)
                v->setAlpha(0);
            else
                v->setFrame(away);
            coordinator->runAlongside();
        },
        [finish](bool) { finish(); });
}

} // namespace kit
