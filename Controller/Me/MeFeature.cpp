#include "Controller/Me/MeFeature.h"

#include "Controller/Me/XQMineViewController.h"
#include "Controller/Me/XQMyPageViewController.h"
#include "Controller/Me/XQPersonalGoodsViewController.h"
#include "Model/Routes/MeRoutes.h"
#include "core/ScreenRouter.h"

namespace MeFeature {

void registerFeature(Hooks hooks)
{
    XQMineViewController::setPublishWindowOpener(std::move(hooks.showPublishWindow));
    ScreenRouter::shared().registerRoute<XQMineRoute>([](const XQMineRoute&) { return XQMineViewController::init(); });
    XQMyPageViewController::setTrendsContainerMaker(std::move(hooks.makeTrendsContainer));
    XQMyPageViewController::registerScreens();
    XQPersonalGoodsViewController::registerScreens();
}

} // namespace MeFeature
