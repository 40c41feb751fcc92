/*
 * Wires the clock-in screens into the app: a single call stores the services, registers both
 * screen routes, maps a push kind to the main page and installs the reminder callbacks. A tapped
 * reminder thus becomes a route, and the router's factory turns that route into a screen.
 */
#include "Controller/ClockIn/ClockInFeature.h"

#include <limits>

#include "Controller/ClockIn/XQClockInListViewController.h"
#include "Controller/ClockIn/XQClockInMainViewController.h"
#include "Controller/ClockIn/XQLocalNotiManager.h"
#include "Model/Routes/ClockInRoutes.h"
#include "Util/XQClockInReminders.h"
#include "core/PushRoutes.h"
#include "core/ScreenRouter.h"

namespace ClockInFeature {

void registerFeature(XQClockInServices services)
{
    // Stored before the routes are registered, so a screen built by a route finds the services in
    // place.
    XQClockInServices::shared() = std::move(services);
    auto& router = ScreenRouter::shared();
    router.registerRoute<XQClockInMainRoute>(
        [](const XQClockInMainRoute& route) -> std::shared_ptr<kit::ViewController> {
            // A non-zero id marks a filled-in model. With model id 12 the page starts from the
            // model; with model id 0 and clockInId 12 it starts from the bare id.
            if (route.clockInModel.clockInId != 0)
                return XQClockInMainViewController::initWithClockInModel(route.clockInModel);
            return XQClockInMainViewController::initWithClockInId(route.clockInId);
        });
    router.registerRoute<XQClockInListRoute>([](const XQClockInListRoute&) -> std::shared_ptr<kit::ViewController> {
        return XQClockInListViewController::init();
    });
    // A clock-in reminder (kind 9) opens its clock-in ("XQLocalNotiId").
    PushRoutes::shared().registerKind(9, [](const kit::Json& payload) {
        return PushTarget::to(
            XQClockInMainRoute{.clockInId = static_cast<int64_t>(PushRoutes::integer(payload, "XQLocalNotiId"))});
    });
    // The manager is looked up on each call, not captured, so installing the callbacks does not
    // create it.
    XQClockInReminders::install(
        [](const ATClockInModel& clockIn, kit::Date date) {
            XQLocalNotiManager::shareInstance().addClockInNoti(clockIn, date);
        },
        [](const std::string& clockInId) { XQLocalNotiManager::shareInstance().deleteClockInNotify(clockInId); });
}

} // namespace ClockInFeature
