/*
 * Connects the me screens to the router and to push messages, and keeps the share hooks for later
 * use. Registration hands the publish opener and the trends maker straight to the screens that use
 * them, while the two share functions stay in one shared store that hooks() reads. The route and
 * push handlers run only when a route or a push is opened.
 */
#include "Controller/Me/MeFeature.h"

#include "Controller/Me/XQInviteCodeViewController.h"
#include "Controller/Me/XQMergedFavViewController.h"
#include "Controller/Me/XQMineViewController.h"
#include "Controller/Me/XQPersonalClockInViewController.h"
#include "Controller/Me/XQPersonalForumViewController.h"
#include "Controller/Me/XQMyPageViewController.h"
#include "Controller/Me/XQPersonalGoodsViewController.h"
#include "Controller/Me/XQSettingViewController.h"
#include "Model/Routes/MeRoutes.h"
#include "core/KQUserManager.h"
#include "core/PushRoutes.h"
#include "core/ScreenRouter.h"
#include "kit/base/ClassRegistry.h"

namespace MeFeature {

namespace {
Hooks& installed()
{
    // Built on the first call, so hooks() can be read before registration and finds empty
    // functions.
    static Hooks hooks;
    return hooks;
}
} // namespace

const Hooks& hooks()
{
    return installed();
}

void registerFeature(Hooks hooks)
{
    // Only the two share functions are stored; the other two are moved to their screens below and
    // stay empty in what hooks() returns.
    installed().shareApp = hooks.shareApp;
    installed().shareInviteCode = hooks.shareInviteCode;
    XQMineViewController::setPublishWindowOpener(std::move(hooks.showPublishWindow));
    ScreenRouter::shared().registerRoute<XQMineRoute>([](const XQMineRoute&) { return XQMineViewController::init(); });
    XQMyPageViewController::setTrendsContainerMaker(std::move(hooks.makeTrendsContainer));
    XQMyPageViewController::registerScreens();
    XQSettingViewController::registerScreens();
    XQMergedFavViewController::registerScreens();
    XQPersonalClockInViewController::registerScreens();
    XQInviteCodeViewController::registerScreens();
    XQPersonalGoodsViewController::registerScreens();
    // A member's topics: the member's record, or its id alone.
    ScreenRouter::shared().registerRoute<XQPersonalForumRoute>([](const XQPersonalForumRoute& route) {
        // The record is copied because the route is const. With both a record and an id given, the
        // id wins and the other fields stay.
        ATUsersModel user = route.userInfo;
        if (route.userId)
            user.userId = *route.userId;
        return XQPersonalForumViewController::initWithUserModel(user);
    });
    // A push of kind 7 opens the logged-in member's topics, not to be swiped back.
    PushRoutes::shared().registerKind(7, [](const kit::Json&) {
        // Read when the push is handled, so it is the member logged in then, not the one at
        // start-up.
        const ATUsersModel user = KQUserManager::sharedInstance().getUserInfo();
        PushTarget target = PushTarget::to(XQPersonalForumRoute{.userInfo = user});
        target.sweepBackDisabled = true;
        return target;
    });
}

} // namespace MeFeature
