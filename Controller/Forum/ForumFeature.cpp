#include "Controller/Forum/ForumFeature.h"

#include "Controller/Forum/XQForumCreatePostsViewController.h"
#include "Controller/Forum/XQForumHotListController.h"
#include "Controller/Forum/XQForumMainViewController.h"
#include "Controller/Forum/XQForumPreCreateViewController.h"
#include "Controller/Forum/XQPostsDetailViewController.h"
#include "Controller/Forum/XQPostsWarpViewController.h"
#include "Controller/Forum/XQSearchTopicViewController.h"
#include "kit/base/ClassRegistry.h"
#include "core/ScreenRouter.h"

namespace ForumFeature {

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

} // namespace ForumFeature

void ForumFeature::registerFeature(Hooks hooks)
{
    installed() = std::move(hooks);
    auto& router = ScreenRouter::shared();
    router.registerScreen("XQForumPreCreateViewController", [](const kit::Json&) {
        return std::static_pointer_cast<kit::ViewController>(XQForumPreCreateViewController::init());
    });
    router.registerScreen("XQForumCreatePostsViewController", [](const kit::Json& parameters) {
        auto screen = XQForumCreatePostsViewController::init();
        if (parameters.is_object() && parameters.contains("navgationBarStyle") &&
            parameters["navgationBarStyle"].is_number_integer())
            screen->setNavgationBarStyle(static_cast<XQBarStyle>(parameters["navgationBarStyle"].get<int>()));
        return std::static_pointer_cast<kit::ViewController>(screen);
    });
    // The search page on its topics tab, or on the tab "defaultTabIndex" (0 to 3) names.
    router.registerScreen("XQSearchTopicViewController", [](const kit::Json& parameters) {
        auto screen = XQSearchTopicViewController::init();
        if (parameters.is_object() && parameters.contains("defaultTabIndex") &&
            parameters["defaultTabIndex"].is_number_integer()) {
            int64_t tab = parameters["defaultTabIndex"].get<int64_t>();
            if (auto results = screen->searchResults(); results && tab >= 0 && tab <= 3)
                results->setDefaultTabIndex(tab);
        }
        return std::static_pointer_cast<kit::ViewController>(screen);
    });
    // The topics page of the trends home.
    router.registerRoute<XQForumTopicsPageRoute>(
        [](const XQForumTopicsPageRoute&) { return XQForumMainViewController::init(); });
    router.registerScreen("XQForumHotListController", [](const kit::Json&) {
        return std::static_pointer_cast<kit::ViewController>(XQForumHotListController::init());
    });
    XQPostsDetailViewController::registerScreens();
    // The page of one topic, by record ("model") or by id ("forumId").
    XQPostsWarpViewController::registerScreens();
}
