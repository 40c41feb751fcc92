#include "Controller/MessageCenter/MessageCenterFeature.h"

#include "Controller/MessageCenter/XQFansListViewController.h"
#include "Controller/MessageCenter/XQMessageViewController.h"
#include "Model/Routes/MessageCenterRoutes.h"
#include "core/ScreenRouter.h"

namespace MessageCenterFeature {

void registerFeature(XQMessageCenterServices services)
{
    XQMessageCenterServices::shared() = std::move(services);
    ScreenRouter::shared().registerRoute<XQMessageCenterRoute>(
        [](const XQMessageCenterRoute& route) -> std::shared_ptr<kit::ViewController> {
            auto centre = XQMessageViewController::init();
            centre->openOnPage(route.page < 0 || route.page > 2 ? 0 : route.page);
            if (route.fromPush)
                centre->setIsSweepBackDisabled(true);
            return centre;
        });
    XQFansListViewController::registerScreens();
}

} // namespace MessageCenterFeature
