/*
 * Ties the account screens to the router by route type, so a caller makes a route and gets a
 * screen back without including its controller. Clock-ins ticked on the recommendations screen
 * wait in that controller's shared array until another part of the program drains them here.
 */
#include "Controller/Account/AccountFeature.h"

#include "Controller/Account/XQAccountSecurityController.h"
#include "Controller/Account/XQLoginRecommendViewController.h"
#include "Controller/Account/XQUserInfoViewController.h"
#include "Model/Routes/AccountRoutes.h"
#include "core/ScreenRouter.h"

namespace AccountFeature {

void registerFeature()
{
    auto& router = ScreenRouter::shared();
    router.registerRoute<XQLoginRecommendRoute>(
        [](const XQLoginRecommendRoute& route) { return XQLoginRecommendViewController::makeWithRecommend(route.recommend); });
    router.registerRoute<XQAccountSecurityRoute>(
        [](const XQAccountSecurityRoute&) { return XQAccountSecurityController::sharedInstance(); });
    // The logged-in member's profile editing.
    router.registerRoute<XQUserInfoRoute>(
        [](const XQUserInfoRoute&) { return kit::create<XQUserInfoViewController>(); });
}

std::vector<ATClockInModel> takeWaitingClockIns()
{
    // Moving from a vector leaves its contents unspecified, so the clear on the next line is what
    // guarantees that no clock-in is handed over twice.
    auto waiting = std::move(XQLoginRecommendViewController::clockInTmpArray());
    XQLoginRecommendViewController::clockInTmpArray().clear();
    return waiting;
}

} // namespace AccountFeature
