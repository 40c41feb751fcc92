/*
 * Builds the named placeholder screen and manages the shared chat manager. The manager is created
 * on first use under gChatMutex and takes its client id from the user logged in at that moment;
 * resetDefaultClient() reads the id again.
 */
#include "core/XQStandInScreens.h"

#include <mutex>

#include "kit/graphics/Color.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include "core/KQUserManager.h"

void XQStandInScreen::viewDidLoad() {
    kit::ViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(kit::Color::whiteColor());
    auto label = kit::Label::create();
    label->setText(name_);
    label->setTextAlignment(kit::TextAlignment::center);
    label->setFrame(kit::Rect{0, root->bounds().size.height / 2 - 20, root->bounds().size.width, 40});
    label->setAutoresizingMask(kit::Autoresizing::flexibleWidth | kit::Autoresizing::flexibleTopMargin |
                               kit::Autoresizing::flexibleBottomMargin);
    root->addSubview(label);
}

namespace {
std::mutex gChatMutex;
std::unique_ptr<XQChatManager> gChat;

std::string loggedInUserId() {
    auto user = KQUserManager::sharedInstance().loginUser();
    // Without a logged-in user the client id is empty.
    return user ? user->userId : std::string();
}
} // namespace

XQChatManager::XQChatManager() { client_.clientId = loggedInUserId(); }

XQChatManager& XQChatManager::sharedInstance() {
    std::lock_guard lock(gChatMutex);
    if (!gChat) gChat.reset(new XQChatManager());
    return *gChat;
}

void XQChatManager::resetForTesting() {
    std::lock_guard lock(gChatMutex);
    // Destroys the manager, so references taken earlier become invalid; the next sharedInstance()
    // makes a new one.
    gChat.reset();
}

void XQChatManager::resetDefaultClient() {
    // Call after the login has changed: the id is read here once, and the link counts as closed
    // until openLink().
    client_ = Client{loggedInUserId()};
    linkOpen_ = false;
    ++resetCount;
}

void XQChatManager::openLink() { linkOpen_ = true; }
