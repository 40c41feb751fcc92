/*
 * Connects the login screens to the rest of the app in two ways. registerFeature gives the shared
 * router a factory for each of four route types, and has to run before one of those routes is
 * opened. The remaining functions build the guest screens, wrap one in a guest navigation and
 * present it, so callers can manage with forward declarations of the screen classes.
 */
#include "Controller/Login/LoginFeature.h"

#include "Controller/Login/XQFinishRegViewController.h"
#include "Controller/Login/XQGuestNavController.h"
#include "Controller/Login/XQGuestViewController.h"
#include "Controller/Login/XQLoginViewController.h"
#include "Controller/Login/XQQuickLoginViewController.h"
#include "Controller/Login/XQRegisterViewController.h"
#include "Controller/Login/XQTavuLoginController.h"
#include "Model/Routes/LoginRoutes.h"
#include "core/ScreenRouter.h"

void LoginFeature::registerFeature()
{
    auto& router = ScreenRouter::shared();
    router.registerRoute<XQLoginRoute>([](const XQLoginRoute&) { return kit::create<XQLoginViewController>(); });
    router.registerRoute<XQTavuLoginRoute>(
        [](const XQTavuLoginRoute&) { return kit::create<XQTavuLoginController>(); });
    // This route and the next carry data that their factories hand to the new screen; the two
    // above ignore their route's contents.
    router.registerRoute<XQRegisterRoute>([](const XQRegisterRoute& route) {
        return XQRegisterViewController::makeWithRegisterMode(route.mode, route.userInfo);
    });
    router.registerRoute<XQFinishRegSocialRoute>([](const XQFinishRegSocialRoute& route) {
        return XQFinishRegViewController::makeWithSocialId(route.socialId, route.icon, route.nickName, route.sex);
    });
}

std::shared_ptr<XQQuickLoginViewController> LoginFeature::makeQuickLoginScreen()
{
    return kit::create<XQQuickLoginViewController>();
}

std::shared_ptr<XQGuestViewController> LoginFeature::makeGuestScreen()
{
    return kit::create<XQGuestViewController>();
}

void LoginFeature::showMarvelousAnimation(XQQuickLoginViewController& quickLogin)
{
    quickLogin.showMarvelousAnimation();
}

// Both overloads build the same navigation class, so isGuestNav recognises the result whichever
// root it holds.
std::shared_ptr<XQGuestNavController> LoginFeature::makeGuestNav(const std::shared_ptr<XQQuickLoginViewController>& root)
{
    return kit::NavigationController::makeWithRootViewController<XQGuestNavController>(root);
}

std::shared_ptr<XQGuestNavController> LoginFeature::makeGuestNav(const std::shared_ptr<XQGuestViewController>& root)
{
    return kit::NavigationController::makeWithRootViewController<XQGuestNavController>(root);
}

bool LoginFeature::isGuestNav(const std::shared_ptr<kit::ViewController>& screen)
{
    // Tests the runtime type; a null screen casts to null and gives false.
    return std::dynamic_pointer_cast<XQGuestNavController>(screen) != nullptr;
}

void LoginFeature::presentGuestNav(kit::ViewController& root, const std::shared_ptr<XQGuestNavController>& guest,
                                   bool animated, bool atLogin)
{
    // The animated flag covers the presentation alone. The login is pushed without animation above
    // the existing root, so going back from it reveals the quick login or guest screen.
    root.presentViewController(guest, animated);
    if (atLogin)
        guest->pushViewController(kit::create<XQLoginViewController>(), false);
}
