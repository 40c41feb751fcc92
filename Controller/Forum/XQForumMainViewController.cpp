/*
 * Hosts a single newest-topics list inside a page: the list controller is made on first request
 * and kept, and its view is placed under the navigation bar when the page's view loads.
 */
#include "Controller/Forum/XQForumMainViewController.h"

#include "Controller/Forum/XQForumListViewController.h"
#include "core/KQUtilLayout.h"
#include "core/XQTheme.h"
#include "kit/ui/TableView.h"

std::shared_ptr<XQForumMainViewController> XQForumMainViewController::init()
{
    return kit::create<XQForumMainViewController>();
}

std::shared_ptr<XQForumListViewController> XQForumMainViewController::newestController()
{
    if (!newestController_) {
        newestController_ = XQForumListViewController::init(XQForumListType::newest);
        newestController_->setTopViewController(topViewController());
    }
    return newestController_;
}

void XQForumMainViewController::viewDidLoad()
{
    XQViewController::viewDidLoad();
    auto list = newestController();
    view()->addSubview(list->view());
    KQUtil::changeOriginY(list->view(), XQTheme::navigationBarHeight);
}

void XQForumMainViewController::setScrollToTop(bool value)
{
    scrollToTop_ = value;
    // Makes the list when it does not exist yet, so a call before viewDidLoad already fixes the
    // top controller the list works with.
    newestController()->tableView()->setScrollsToTop(value);
}
