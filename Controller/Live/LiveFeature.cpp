/*
 * Ties the live screens to the app's routing: each route type gets a factory that builds its view
 * controller from the route's fields, and a push of kind 10 is turned into the live room route, so
 * it reaches the room through the same factory.
 */
#include "Controller/Live/LiveFeature.h"

#include "Controller/Live/XQKolApplyViewController.h"
#include "Controller/Live/XQLiveReportListViewController.h"
#include "Controller/Live/XQLiveRewardRankViewController.h"
#include "Controller/Live/XQLiveRoomTempViewController.h"
#include "Model/Routes/LiveRoutes.h"
#include "core/PushRoutes.h"
#include "core/ScreenRouter.h"

namespace LiveFeature {

void registerFeature()
{
    // A push of kind 10 opens the live room "v"; a push names a 32-bit room, an id out of that
    // range names none.
    PushRoutes::shared().registerKind(10, [](const kit::Json& payload) {
        // Checked in 64 bits because the room factory narrows the id to 32: unchecked, 4294967297
        // would open room 1; here it becomes 0.
        const auto id = static_cast<int64_t>(PushRoutes::integer(payload, "v"));
        return PushTarget::to(XQLiveRoomTempRoute{.roomId = id >= INT32_MIN && id <= INT32_MAX ? id : 0});
    });
    ScreenRouter::shared().registerRoute<XQLiveRoomTempRoute>(
        [](const XQLiveRoomTempRoute& route) -> std::shared_ptr<kit::ViewController> {
            if (route.room.roomId != 0)
                return XQLiveRoomTempViewController::initWithRoom(route.room);
            // Used when the route's room record has id 0; the cast relies on roomId fitting 32
            // bits, and 0 is passed on as it is.
            return XQLiveRoomTempViewController::initWithRoomId(static_cast<int32_t>(route.roomId));
        });
    ScreenRouter::shared().registerRoute<XQLiveReportListRoute>([](const XQLiveReportListRoute& route) {
        return XQLiveReportListViewController::initWithUser(route.userInfo);
    });
    ScreenRouter::shared().registerRoute<XQKolApplyRoute>(
        [](const XQKolApplyRoute&) { return XQKolApplyViewController::init(); });
    ScreenRouter::shared().registerRoute<XQLiveRewardRankRoute>(
        [](const XQLiveRewardRankRoute& route) { return XQLiveRewardRankViewController::initWithRoom(route.room); });
}

} // namespace LiveFeature
