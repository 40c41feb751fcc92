#include "shell/XQStandInScreens.h"

#include <mutex>

#include "core/KQUserManager.h"

namespace {
std::mutex gChatMutex;
std::unique_ptr<XQChatManager> gChat;

std::string loggedInUserId()
{
    auto user = KQUserManager::sharedInstance().loginUser();
    return user ? user->userId : std::string();
}
} // namespace

XQChatManager::XQChatManager()
{
    client_.clientId = loggedInUserId();
}

XQChatManager& XQChatManager::sharedInstance()
{
    std::lock_guard lock(gChatMutex);
    if (!gChat)
        gChat.reset(new XQChatManager());
    return *gChat;
}

void XQChatManager::resetForTesting()
{
    std::lock_guard lock(gChatMutex);
    gChat.reset();
}

void XQChatManager::resetDefaultClient()
{
    client_ = Client{loggedInUserId()};
    linkOpen_ = false;
    ++resetCount;
}

void XQChatManager::openLink()
{
    linkOpen_ = true;
}
