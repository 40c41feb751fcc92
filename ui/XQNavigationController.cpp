/*
 * Makes a navigation controller its own delegate once its root is set, and adjusts the bottom bar
 * and the pop gesture before a push reaches the base class.
 */
#include "ui/XQNavigationController.h"

#include "kit/ui/GestureRecognizer.h"

std::shared_ptr<XQNavigationController> XQNavigationController::makeWithRoot(
    const std::shared_ptr<kit::ViewController>& root)
{
    return kit::NavigationController::makeWithRootViewController<XQNavigationController>(root);
}

void XQNavigationController::initWithRootViewController(const std::shared_ptr<kit::ViewController>& root)
{
    RZNavigationBaseViewController::initWithRootViewController(root);
    auto self = std::dynamic_pointer_cast<XQNavigationController>(shared_from_this());
    if (self)
        setDelegate(std::static_pointer_cast<kit::NavigationControllerDelegate>(self));
}

void XQNavigationController::pushViewController(const std::shared_ptr<kit::ViewController>& controller, bool animated)
{
    // A count of 1 means just the root is on the stack. The flag is set before the base class
    // performs the push.
    if (controller && viewControllers().size() == 1)
        controller->setHidesBottomBarWhenPushed(true);
    interactivePopGestureRecognizer()->setEnabled(false);
    RZNavigationBaseViewController::pushViewController(controller, animated);
}
