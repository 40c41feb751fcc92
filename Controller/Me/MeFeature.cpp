#include "Controller/Me/MeFeature.h"

#include "Controller/Me/XQInviteCodeViewController.h"
#include "Controller/Me/XQMergedFavViewController.h"
#include "Controller/Me/XQMineViewController.h"
#include "Controller/Me/XQPersonalClockInViewController.h"
#include "Controller/Me/XQMyPageViewController.h"
#include "Controller/Me/XQPersonalGoodsViewController.h"
#include "Controller/Me/XQSettingViewController.h"
#include "Model/Routes/MeRoutes.h"
#include "core/ScreenRouter.h"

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
}

} // namespace MeFeature
