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
    addChildViewController(chatPage_);
    chatPage_->view()->setFrame(view()->bounds());
    chatPage_->view()->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleHeight);
    view()->addSubview(chatPage_->view());
}
