/*
 * Shows or hides the navigation bar by the depth of the controller stack, checked on each push and
 * again, as this object's own delegate, before and after a controller is shown.
 */
#include "ui/XQRootNavViewController.h"

#include <string>

#include "kit/base/Log.h"

void XQRootNavViewController::viewDidLoad()
{
    RZNavigationBaseViewController::viewDidLoad();
    auto self = std::dynamic_pointer_cast<XQRootNavViewController>(shared_from_this());
    setDelegate(std::static_pointer_cast<kit::NavigationControllerDelegate>(self));
}

void XQRootNavViewController::pushViewController(const std::shared_ptr<kit::ViewController>& controller, bool animated)
{
    RZNavigationBaseViewController::pushViewController(controller, animated);
    // The count is read after the base push, so it includes the new controller: 1 hides the bar, 2
    // or more shows it.
    setNavigationBarHidden(viewControllers().size() == 1, true);
}

void XQRootNavViewController::willShowViewController(kit::NavigationController& nav, kit::ViewController& controller,
                                                     bool animated)
{
    (void)controller;
    kit::log::debug("willShow viewControllers:" + std::to_string(nav.viewControllers().size()));
    // This callback only hides; with a deeper stack the bar stays as the push or the screens left
    // it.
    if (nav.viewControllers().size() == 1)
        setNavigationBarHidden(true, animated);
}

void XQRootNavViewController::didShowViewController(kit::NavigationController& nav, kit::ViewController& controller,
                                                    bool animated)
{
    (void)controller;
    if (nav.viewControllers().size() == 1)
        setNavigationBarHidden(true, animated);
}
