/*
 * Wires the trends screens into the rest of the application. registerFeature() stores the caller's
 * hooks in one static object, then registers routes and screens with their factories, so the
 * screens registered here by lambda are built when their route is asked for. The other functions
 * read the stored hooks or pass a call on to the trends home.
 */
#include "Controller/Trends/TrendsFeature.h"

#include "Controller/Trends/XQMicroVideoViewController.h"
#include "Controller/Trends/XQTagImageListViewController.h"
#include "Controller/Trends/XQThredsListViewController.h"
#include "Controller/Trends/XQThredsViewController.h"
#include "Controller/Trends/XQTrendShareAdapter.h"
#include "Controller/Trends/XQTrendsDetailViewController.h"
#include "Controller/Trends/XQTrendsPreviewViewController.h"
#include "Controller/Trends/XQTrendsTopicDetailViewController.h"
#include "Controller/Trends/XQVidePublishViewController.h"
#include "Model/Routes/TrendsRoutes.h"
#include "Tools/Pictures/XQPhotoEditorViewController.h"
#include "core/KQUtilJson.h"
#include "core/ScreenRouter.h"
#include "kit/base/ClassRegistry.h"

namespace TrendsFeature {

namespace {
// The object is a function-local static, built on first call, so hooks() returns a valid reference
// even before registerFeature() has run.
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

std::shared_ptr<XQTrendsPublisher> currentTrendsHome()
{
    // An unset hook gives null here; calling an empty std::function would throw
    // std::bad_function_call.
    return installed().trendsHome ? installed().trendsHome() : nullptr;
}

void registerFeature(Hooks hooks)
{
    // The same object is assigned over, so a reference obtained earlier from hooks() sees the new
    // values.
    installed() = std::move(hooks);
    ScreenRouter::shared().registerRoute<XQThredsRoute>([](const XQThredsRoute&) { return XQThredsViewController::init(); });
    installTrendShareService();
    XQTrendsDetailViewController::registerScreens();
    XQTrendsTopicDetailViewController::registerScreens();
    XQTagImageListViewController::registerScreens();
    XQMicroVideoViewController::registerScreens();
    // A member's trends list ("type" 2: the logged-in member's own, titled by "title").
    ScreenRouter::shared().registerRoute<XQThredsListRoute>([](const XQThredsListRoute& route) {
        return XQThredsListViewController::initWithType(route.type, route.unionId, route.title);
    });
    // Pictures edited outside a composer are previewed as a new trend.
    XQPhotoEditorViewController::setPreviewMaker([](std::vector<std::shared_ptr<XQTagImageModel>> records) {
        return std::static_pointer_cast<kit::ViewController>(XQTrendsPreviewViewController::initWithTagImageArray(std::move(records)));
    });
    // The recorded video's preview hands its file (and the goods named under it) to the publish screen.
    ScreenRouter::shared().registerRoute<XQVidePublishRoute>([](const XQVidePublishRoute& route) {
        auto publish = XQVidePublishViewController::initWithFileUrl(route.fileUrl);
        // firstGoods is optional: without it the publish screen is returned with only the file
        // set.
        if (route.firstGoods)
            publish->setFirstGoods(*route.firstGoods);
        return publish;
    });
}

// The dynamic cast gives null for a null pointer or a screen of another class, so callers must
// test the result.
std::shared_ptr<XQThredsViewController> asTrendsHome(const std::shared_ptr<kit::ViewController>& screen)
{
    return std::dynamic_pointer_cast<XQThredsViewController>(screen);
}

void showFirstRegistGuide(XQThredsViewController& home)
{
    home.showFirstRegistGuide();
}

} // namespace TrendsFeature
