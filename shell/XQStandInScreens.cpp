#include "shell/XQStandInScreens.h"

#include <mutex>

#include "Model/Routes/ChatRoutes.h"
#include "core/KQUserManager.h"
#include "core/ScreenRouter.h"
#include "ui/XQPageableViewController.h"


void XQMessageViewController::viewDidLoad()
{
    XQStandInScreen::viewDidLoad();
    if (selectedPage != 2)
        return;
    chatPage_ = ScreenRouter::shared().make(XQChatConversListRoute{});
    if (!chatPage_)
        return;
    if (auto page = std::dynamic_pointer_cast<XQPageableViewController>(chatPage_))
        page->setTopViewController(kit::sharedFrom(this));
    setTitle("私信");
    addChildViewController(chatPage_);
    // Below the navigation bar, as the centre's pager places its pages.
    kit::Rect page = view()->bounds();
    page.origin.y = 64;
    page.size.height -= 64;
    chatPage_->view()->setFrame(page);
    chatPage_->view()->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    view()->addSubview(chatPage_->view());
}
