/*
 * Ties each news route type to the function that makes its screen, so other code can open these
 * screens through the shared ScreenRouter knowing only the route types. Routes that carry data
 * have their ids checked here or in the screen's own maker, before a screen exists.
 */
#include "Controller/News/NewsFeature.h"

#include "Controller/News/XQNewsContentViewController.h"
#include "Controller/News/XQNewsRootViewController.h"
#include "Controller/News/XQRemindViewController.h"
#include "Controller/News/XQSellCalendarController.h"
#include "Controller/News/XQSellDetailViewController.h"
#include "Controller/News/XQSellReplyController.h"
#include "Model/Routes/NewsRoutes.h"
#include "core/KQUtilJson.h"
#include "core/ScreenRouter.h"

namespace NewsFeature {

void registerFeature()
{
    auto& router = ScreenRouter::shared();
    router.registerRoute<XQNewsRootRoute>([](const XQNewsRootRoute&) { return XQNewsRootViewController::init(); });
    // By name also with a bare "newsId" or a text id (push payloads and web pages).
    router.registerRoute<XQNewsContentRoute>(&XQNewsContentViewController::initWithRoute);
    // A sellId of 0 counts as no release given, and the calendar then opens without one.
    router.registerRoute<XQSellCalendarRoute>([](const XQSellCalendarRoute& route) {
        return route.sellModel.sellId != 0 ? XQSellCalendarController::initWithSellMode(route.sellModel)
                                           : XQSellCalendarController::init();
    });
    // Without a sellId no screen is made: the maker returns nullptr.
    router.registerRoute<XQSellDetailRoute>([](const XQSellDetailRoute& route) {
        return route.sellId != 0 ? XQSellDetailViewController::initWithSellId(route.sellId) : nullptr;
    });
    router.registerRoute<XQSellReplyRoute>([](const XQSellReplyRoute& route) {
        return route.sellId != 0 ? XQSellReplyController::initWithSellId(route.sellId) : nullptr;
    });
    router.registerRoute<XQRemindRoute>([](const XQRemindRoute&) { return XQRemindViewController::init(); });
}

} // namespace NewsFeature
