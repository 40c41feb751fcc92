/*
 * Connects the composers to the rest of the application. registerFeature installs the clock-in
 * screens, the route to a new topic's first post and the trends home provider, so it has to run
 * before any of these are used. The make functions return plain view controllers, which spares
 * callers the concrete composer types.
 */
#include "Controller/Publish/PublishFeature.h"

#include "Controller/Publish/XQPublishClockInViewController.h"
#include "Controller/Publish/XQPublishCreateForumViewController.h"
#include "Controller/Publish/XQPublishPostsViewController.h"
#include "Controller/Publish/XQPublishTrendsViewController.h"
#include "Controller/Publish/XQPublishViewController.h"
#include "Model/Routes/PublishRoutes.h"
#include "Tools/Compose/XQTrendsEnterWindow.h"
#include "core/ScreenRouter.h"
#include "kit/base/Json.h"

namespace PublishFeature {

void registerFeature(Hooks hooks)
{
    XQPublishClockInViewController::registerScreens();
    // The first post of a new topic, by the accepted name ("forumTitle").
    ScreenRouter::shared().registerRoute<XQPublishCreateForumRoute>([](const XQPublishCreateForumRoute& route) {
        return XQPublishCreateForumViewController::initWithForumTitle(route.forumTitle);
    });
    // A function is handed over instead of an object, because the trends home may not exist yet at
    // registration.
    XQPublishViewController::setTrendsHomeProvider(std::move(hooks.trendsHome));
}

std::shared_ptr<kit::ViewController> makeTrendComposer(std::vector<std::shared_ptr<XQTagImageModel>> images,
                                                       std::optional<ATGoodsModel> firstGoods)
{
    return XQPublishTrendsViewController::initWithModelArray(std::move(images), std::move(firstGoods));
}

std::shared_ptr<kit::ViewController> makePostsComposer(const ATForumModel& forum,
                                                       const std::shared_ptr<kit::ViewController>& list)
{
    return XQPublishPostsViewController::initWithForum(forum, list);
}

void showPublishWindowFromMyHome()
{
    // The static pointer keeps the window between calls, so it is built once and then reused.
    static std::shared_ptr<XQTrendsEnterWindow> window;
    if (!window)
        window = XQTrendsEnterWindow::init();
    // Set before each showing, so the mark is in place when the window appears.
    window->analyticsMyHome = true;
    window->showWindow();
}

} // namespace PublishFeature
