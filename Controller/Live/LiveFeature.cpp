#include "Controller/Live/LiveFeature.h"

#include "Controller/Live/XQKolApplyViewController.h"
#include "Controller/Live/XQLiveReportListViewController.h"
#include "Controller/Live/XQLiveRoomTempViewController.h"
#include "Model/Routes/LiveRoutes.h"
#include "core/ScreenRouter.h"

namespace LiveFeature {

void registerFeature()
{
    ScreenRouter::shared().registerRoute<XQLiveRoomTempRoute>(
        [](const XQLiveRoomTempRoute& route) -> std::shared_ptr<kit::ViewController> {
            if (route.room.roomId != 0)
                return XQLiveRoomTempViewController::initWithRoom(route.room);
            return XQLiveRoomTempViewController::initWithRoomId(static_cast<int32_t>(route.roomId));
        });
    ScreenRouter::shared().registerRoute<XQLiveReportListRoute>([](const XQLiveReportListRoute& route) {
        return XQLiveReportListViewController::initWithUser(route.userInfo);
    });
    ScreenRouter::shared().registerRoute<XQKolApplyRoute>(
        [](const XQKolApplyRoute&) { return XQKolApplyViewController::init(); });
}

} // namespace LiveFeature
