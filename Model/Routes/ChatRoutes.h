#pragma once

#include <string>

#include "api/users/ATUsersModel.h"

// The chat screens other features open (core/ScreenRouter.h).

// "私信", the member's private conversations: the message centre's third page. The host sets
// itself as the page's topViewController, on whose navigation controller the chats are pushed.
struct XQChatConversListRoute {
    static constexpr const char* className = "XQChatConversListViewController";

    template <class V> void fields(V&) {}
};

// The private chat with a member in a conversation the member's IM client holds (the one
// XQChatManager::createConversationWithTargetUser answered); nothing opens for an unknown one.
struct XQSingleChatRoute {
    static constexpr const char* className = "XQSingleChatViewController";
    ATUsersModel targetUser;
    std::string conversationId;

    template <class V> void fields(V& v)
    {
        v("targetUser", targetUser);
        v("conversationId", conversationId);
    }
};
