/*
 * Connects the message centre to the rest of the app. registerFeature() stores the services first,
 * then registers the typed routes and maps push kinds to targets that carry the same route, so a
 * push and an in-app link end in the same screen factory.
 */
#include "Controller/MessageCenter/MessageCenterFeature.h"

#include "Controller/MessageCenter/XQFansListViewController.h"
#include "Controller/MessageCenter/XQMessageViewController.h"
#include "Model/Routes/MessageCenterRoutes.h"
#include "core/PushRoutes.h"
#include "core/ScreenRouter.h"

namespace MessageCenterFeature {

void registerFeature(XQMessageCenterServices services)
{
    XQMessageCenterServices::shared() = std::move(services);
    ScreenRouter::shared().registerRoute<XQMessageCenterRoute>(
        [](const XQMessageCenterRoute& route) -> std::shared_ptr<kit::ViewController> {
            auto centre = XQMessageViewController::init();
            // A page outside 0 to 2 falls back to the first tab, so a bad route still opens the
            // centre.
            centre->openOnPage(route.page < 0 || route.page > 2 ? 0 : route.page);
            if (route.fromPush)
                centre->setIsSweepBackDisabled(true);
            return centre;
        });
    XQFansListViewController::registerScreens();
    // Pushes of messages open the centre on their tab: 0 official (recorded as such) and 1 on the
    // first, 2 and 3 on the second, 8 on the third.
    auto& push = PushRoutes::shared();
    push.registerKind(0, [](const kit::Json&) {
        auto target = PushTarget::to(XQMessageCenterRoute{.page = 0, .fromPush = true});
        target.event = "message";
        target.eventInfo = kit::Json{{"version_1", "offcialMessage"}};
        return target;
    });
    for (auto [pt, page] : {std::pair{1, 0}, {2, 1}, {3, 1}, {8, 2}})
        push.registerKind(pt, [page = page](const kit::Json&) {
            return PushTarget::to(XQMessageCenterRoute{.page = page, .fromPush = true});
        });
}

} // namespace MessageCenterFeature
