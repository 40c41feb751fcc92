/*
 * Briefly hides the navigation bar around the base class's change of search state, shows it again,
 * and then gives or takes the search bar's keyboard focus.
 */
#include "Tools/Compose/XQSearchDisplayController.h"

#include "kit/ui/NavigationController.h"
#include "kit/ui/ViewController.h"

std::shared_ptr<XQSearchDisplayController> XQSearchDisplayController::makeWithSearchBar(
    const std::shared_ptr<kit::SearchBar>& searchBar, const std::shared_ptr<kit::ViewController>& contents)
{
    auto controller = std::make_shared<XQSearchDisplayController>();
    controller->configure(searchBar, contents);
    return controller;
}

void XQSearchDisplayController::setActive(bool active, bool animated)
{
    // A repeated request for the current state leaves both the bar and the keyboard alone.
    if (active == isActive())
        return;
    auto contents = searchContentsController();
    auto nav = contents ? contents->navigationController() : nullptr;
    // Both changes are unanimated and enclose the base call, so the bar ends up shown whether the
    // search began or ended.
    if (nav)
        nav->setNavigationBarHidden(true, false);
    kit::SearchDisplayController::setActive(active, animated);
    if (nav)
        nav->setNavigationBarHidden(false, false);
    if (!searchBar())
        return;
    if (active)
        searchBar()->becomeFirstResponder();
    else
        searchBar()->resignFirstResponder();
}
