/*
 * Connects the discover screens to the rest of the program. Registration stores the hooks, maps
 * two routes to their screens and installs the common search; other code then reaches the screens
 * through the router and the hooks through one shared object.
 */
#include "Controller/Discover/DiscoverFeature.h"

#include "Controller/Discover/XQCommSearchController.h"
#include "Controller/Discover/XQDiscoverViewController.h"
#include "Controller/Discover/XQSearchContainerController.h"
#include "Model/Routes/DiscoverRoutes.h"
#include "core/ScreenRouter.h"

namespace DiscoverFeature {

namespace {
Hooks& discoverStoredHooks()
{
    // Until registerFeature runs, the hooks are empty functions, and calling an empty
    // std::function throws.
    static Hooks hooks;
    return hooks;
}
} // namespace

void registerFeature(Hooks hooks)
{
    // Stored before the routes exist, so a screen made through them already finds the hooks.
    discoverStoredHooks() = std::move(hooks);
    ScreenRouter::shared().registerRoute<XQDiscoverRoute>(
        [](const XQDiscoverRoute&) { return XQDiscoverViewController::init(); });
    // The results pane of a search page another feature hosts (the topic search).
    ScreenRouter::shared().registerRoute<XQSearchResultsRoute>(
        [](const XQSearchResultsRoute&) { return XQSearchContainerController::init(); });
    XQCommSearchController::installAsCommonSearch();
}

const Hooks& hooks()
{
    return discoverStoredHooks();
}

std::shared_ptr<XQDiscoverViewController> asDiscoverScreen(const std::shared_ptr<kit::ViewController>& screen)
{
    // Gives null for a null screen as well as for one of another class.
    return std::dynamic_pointer_cast<XQDiscoverViewController>(screen);
}

void requestMessage(XQDiscoverViewController& discover)
{
    discover.requestMessage();
}

} // namespace DiscoverFeature
