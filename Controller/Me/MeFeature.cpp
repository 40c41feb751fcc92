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
    // A member's topics: {"userInfo": archived ATUsersModel} or {"userId": id}.
    ScreenRouter::shared().registerScreen("XQPersonalForumViewController", [](const kit::Json& parameters) {
        ATUsersModel user;
        if (parameters.is_object() && parameters.contains("userInfo"))
            kit::classInfoOf<ATUsersModel>()->unarchive(&user, parameters["userInfo"]);
        if (parameters.is_object() && parameters.contains("userId") && parameters["userId"].is_number_integer())
            user.userId = parameters["userId"].get<int32_t>();
        return std::static_pointer_cast<kit::ViewController>(XQPersonalForumViewController::initWithUserModel(user));
    });
    // A push of kind 7 opens the logged-in member's topics, not to be swiped back.
    PushRoutes::shared().registerKind(7, [](const kit::Json&) {
        const ATUsersModel user = KQUserManager::sharedInstance().getUserInfo();
        PushTarget target;
        target.className = "XQPersonalForumViewController";
        target.parameters = kit::Json{{"userInfo", kit::classInfoOf<ATUsersModel>()->archive(&user)}};
        target.sweepBackDisabled = true;
        return target;
    });
}

} // namespace MeFeature
