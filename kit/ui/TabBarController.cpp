/*
 * Runs a set of child controllers behind a tab bar and keeps one of them in view. selected_ is the
 * chosen index, while shown_ is the controller whose view is in place; they can differ until
 * loadView calls show. Taps go through tapped, which asks the delegate, and selection from code
 * goes to setSelectedIndex directly; once the view is loaded both end in show, which swaps the
 * views and sends the appearance calls in order.
 */
#include "kit/ui/TabBarController.h"

#include <algorithm>

#include "kit/ui/Screen.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/View.h"

namespace kit {

TabBarController::TabBarController() = default;
TabBarController::~TabBarController() = default;

std::shared_ptr<TabBar> TabBarController::tabBar()
{
    if (!tabBar_) {
        Rect screen = Screen::mainScreen().bounds();
        tabBar_ = kit::create<TabBar>(Rect{0, screen.height() - TabBar::height, screen.width(), TabBar::height});
        tabBar_->setAutoresizingMask(Autoresizing::flexibleWidth | Autoresizing::flexibleTopMargin);
        // This controller owns the bar and the bar owns the callback, so a strong pointer here
        // would keep both alive for ever.
        std::weak_ptr<ViewController> weak = weak_from_this();
        tabBar_->onTap = [weak](size_t i) {
            if (auto tabs = std::static_pointer_cast<TabBarController>(weak.lock()))
                tabs->tapped(i);
        };
    }
    return tabBar_;
}

void TabBarController::loadView()
{
    setView(View::create(Screen::mainScreen().bounds()));
    // The bar goes in before show runs, because show inserts the child's view beneath it.
    view()->addSubview(tabBar());
    refreshTabBar();
    show(selected_, false);
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool)
{
    // The shown child goes through its whole disappearance while it is still a child. shown_ is
    // then cleared, so that show does not take it for the current one.
    const bool onScreen = appearance() == Appearance::appeared;
    if (onScreen && shown_)
        shown_->beginAppearanceTransition(false, false);
    if (shown_ && shown_->isViewLoaded())
        shown_->view()->removeFromSuperview();
    if (onScreen && shown_)
        shown_->endAppearanceTransition();
    shown_.reset();
    // Loops over a copy, since each removal changes the list of children.
    for (const auto& old : std::vector(childViewControllers()))
        old->removeFromParentViewController();
    for (const auto& c : controllers)
        addChildViewController(c);
    selected_ = 0;
    refreshTabBar();
    if (isViewLoaded())
        show(0, onScreen);
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const
{
    const auto& list = childViewControllers();
    return selected_ < list.size() ? list[selected_] : nullptr;
}

void TabBarController::setSelectedIndex(size_t index)
{
    if (index >= childViewControllers().size())
        return;
    // Without a view only the index is kept; loadView shows it later.
    if (!isViewLoaded()) {
        selected_ = index;
        return;
    }
    show(index, appearance() == Appearance::appeared || appearance() == Appearance::appearing);
}

void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& controller)
{
    const auto& list = childViewControllers();
    auto it = std::find(list.begin(), list.end(), controller);
    if (it != list.end())
        setSelectedIndex(size_t(it - list.begin()));
}

void TabBarController::tapped(size_t index)
{
    const auto& list = childViewControllers();
    if (index >= list.size())
        return;
    auto target = list[index];
    if (auto d = delegate_.lock(); d && !d->shouldSelectViewController(*this, *target))
        return;
    setSelectedIndex(index);
    // The delegate is locked again because the selection may have released it. A tap on the tab
    // already shown is reported too.
    if (auto d = delegate_.lock())
        d->didSelectViewController(*this, *target);
}

void TabBarController::show(size_t index, bool callbacks)
{
    // Keeps this controller alive while the appearance calls run code that might release it.
    auto keep = shared_from_this();
    const auto& list = childViewControllers();
    auto to = index < list.size() ? list[index] : nullptr;
    selected_ = index;
    if (tabBar_)
        tabBar_->setSelectedIndex(index);
    if (to == shown_)
        return;
    auto from = shown_;
    if (callbacks && from)
        from->beginAppearanceTransition(false, false);
    if (callbacks && to)
        to->beginAppearanceTransition(true, false);
    if (from && from->isViewLoaded())
        from->view()->removeFromSuperview();
    if (to) {
        to->view()->setFrame(view()->bounds());
        view()->insertSubviewBelowSubview(to->view(), tabBar_);
    }
    // Set before the end calls, so appearanceChildren already names the new controller when they
    // run.
    shown_ = to;
    if (callbacks && from)
        from->endAppearanceTransition();
    if (callbacks && to)
        to->endAppearanceTransition();
}

void TabBarController::setTabBarHidden(bool hidden)
{
    tabBar()->setHidden(hidden);
}

void TabBarController::refreshTabBar()
{
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (const auto& c : childViewControllers())
        items.push_back(c->tabBarItem());
    tabBar()->setItems(std::move(items));
    tabBar()->setSelectedIndex(selected_);
}

std::vector<std::shared_ptr<ViewController>> TabBarController::appearanceChildren() const
{
    if (shown_)
        return {shown_};
    return {};
}

uint32_t TabBarController::supportedInterfaceOrientations() const
{
    auto s = selectedViewController();
    return s ? s->supportedInterfaceOrientations() : InterfaceOrientationMask::allButUpsideDown;
}

bool TabBarController::shouldAutorotate() const
{
    auto s = selectedViewController();
    return s ? s->shouldAutorotate() : true;
}

} // namespace kit
