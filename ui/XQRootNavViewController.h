#pragma once

#include <memory>

#include "ui/RZNavigationBaseViewController.h"

// The root navigation controller: its first controller is the tab bar controller. It pushes the
// screens opened from outside the tabs above the tab bar and hides its own bar whenever the tab bar
// controller is its only controller (after a pop back to it, too).
class XQRootNavViewController : public RZNavigationBaseViewController, public kit::NavigationControllerDelegate {
public:
    // Kept for screens that ask; the bar handling here does not consult it.
    bool donotControlNav() const { return donotControlNav_; }
    void setDonotControlNav(bool value) { donotControlNav_ = value; }

    using RZNavigationBaseViewController::pushViewController;
    void pushViewController(const std::shared_ptr<kit::ViewController>& controller, bool animated) override;

    void willShowViewController(kit::NavigationController& nav, kit::ViewController& controller,
                                bool animated) override;
    // Back at the tabs, the bar stays hidden although the screen that left showed it again as it
    // went (its viewWillDisappear runs after willShowViewController).
    void didShowViewController(kit::NavigationController& nav, kit::ViewController& controller,
                               bool animated) override;

protected:
    friend class kit::Creation;

    void viewDidLoad() override;

private:
    bool donotControlNav_ = false;
};
