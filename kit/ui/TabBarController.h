#pragma once

#include <memory>
#include <vector>

#include "kit/ui/ViewController.h"

namespace kit {

class TabBar;
class TabBarController;

class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    virtual bool shouldSelectViewController(TabBarController& tabs, ViewController& controller)
    {
        (void)tabs;
        (void)controller;
        return true;
    }
    virtual void didSelectViewController(TabBarController& tabs, ViewController& controller)
    {
        (void)tabs;
        (void)controller;
    }
};

// Controllers behind a tab bar; the selected one shows. A tab switch runs the old one's
// viewWillDisappear, the new one's viewWillAppear, the old one's viewDidDisappear and the new one's
// viewDidAppear, without animation. The delegate is asked before a tap selects, and told after.
class TabBarController : public ViewController {
public:
    ~TabBarController() override;

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return childViewControllers(); }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    size_t selectedIndex() const { return selected_; }
    void setSelectedIndex(size_t index);
    std::shared_ptr<ViewController> selectedViewController() const;
    void setSelectedViewController(const std::shared_ptr<ViewController>& controller);

    std::weak_ptr<TabBarControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<TabBarControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    std::shared_ptr<TabBar> tabBar();
    // Hides or shows the tab bar (a pushed controller that hides the bottom bar uses it).
    void setTabBarHidden(bool hidden);
    // Takes the items of the controllers again (after one changed its item).
    void refreshTabBar();

    std::vector<std::shared_ptr<ViewController>> appearanceChildren() const override;
    uint32_t supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override;

protected:
    friend class Creation;
    TabBarController();

    void loadView() override;

private:
    void tapped(size_t index);
    void show(size_t index, bool callbacks);

    std::weak_ptr<TabBarControllerDelegate> delegate_;
    std::shared_ptr<TabBar> tabBar_;
    size_t selected_ = 0;
    std::shared_ptr<ViewController> shown_;
};

} // namespace kit
