#pragma once

#include <memory>

#include "ui/RZNavigationBaseViewController.h"

// The navigation controller of a tab (and of flows presented in a stack of their own). The first
// push from its root hides the tab bar for the pushed screen and every screen above it.
class XQNavigationController : public RZNavigationBaseViewController, public kit::NavigationControllerDelegate {
public:
    // A controller around `root` (the platform's initWithRootViewController).
    static std::shared_ptr<XQNavigationController> makeWithRoot(const std::shared_ptr<kit::ViewController>& root);

    void initWithRootViewController(const std::shared_ptr<kit::ViewController>& root) override;

    using RZNavigationBaseViewController::pushViewController;
    void pushViewController(const std::shared_ptr<kit::ViewController>& controller, bool animated) override;

protected:
    friend class kit::Creation;
};
