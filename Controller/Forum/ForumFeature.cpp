/*
 * Ties the topic screens to the shared router, so that other code can open one from a route value
 * without knowing its controller. registerFeature stores the start-up hooks first, then registers
 * a factory for each route; two controllers register their own screens. The hooks play no part in
 * those factories: code that needs a hook reads it later through hooks().
 */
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
// A function-local static exists from its first use, so hooks() called before registerFeature
// returns a Hooks whose std::function is empty and must be tested before a call.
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
    router.registerRoute<XQForumPreCreateRoute>(
        [](const XQForumPreCreateRoute&) { return XQForumPreCreateViewController::init(); });
    router.registerRoute<XQForumCreatePostsRoute>([](const XQForumCreatePostsRoute& route) {
        auto screen = XQForumCreatePostsViewController::init();
        if (route.navgationBarStyle)
            screen->setNavgationBarStyle(static_cast<XQBarStyle>(*route.navgationBarStyle));
        return screen;
    });
    // The search page on its topics tab, or on the tab "defaultTabIndex" (0 to 3) names.
    router.registerRoute<XQSearchTopicRoute>([](const XQSearchTopicRoute& route) {
        auto screen = XQSearchTopicViewController::init();
        // An absent tab becomes -1 and falls outside the range just as 4 does, so both leave the
        // page on its own default.
        if (int64_t tab = route.defaultTabIndex.value_or(-1); tab >= 0 && tab <= 3)
            if (auto results = screen->searchResults())
                results->setDefaultTabIndex(tab);
        return screen;
    });
    // The topics page of the trends home.
    router.registerRoute<XQForumTopicsPageRoute>(
        [](const XQForumTopicsPageRoute&) { return XQForumMainViewController::init(); });
    router.registerRoute<XQForumHotListRoute>(
        [](const XQForumHotListRoute&) { return XQForumHotListController::init(); });
    XQPostsDetailViewController::registerScreens();
    // The page of one topic, by record ("model") or by id ("forumId").
    XQPostsWarpViewController::registerScreens();
}
