/*
 * Wires the chat screens into the app: the IM parser gets a callback that refreshes the unread
 * dot, and the router gets a builder for the conversation list and one for a single chat.
 */
#include "Controller/Chat/ChatFeature.h"

#include "Controller/Base/XQDotService.h"
#include "Controller/Chat/XQChatConversListViewController.h"
#include "Controller/Chat/XQSingleChatViewController.h"
#include "Model/Routes/ChatRoutes.h"
#include "Util/IM/XQChatManager.h"
#include "Util/IM/XQIMParser.h"
#include "core/ScreenRouter.h"

namespace ChatFeature {

void registerFeature()
{
    XQIMParser::shareInstance().setChatDotRefresher([] { XQDotService::sharedInstance().refreshChatUnreadNum(); });
    auto& router = ScreenRouter::shared();
    router.registerRoute<XQChatConversListRoute>([](const XQChatConversListRoute&) -> std::shared_ptr<kit::ViewController> {
        return XQChatConversListViewController::init();
    });
    router.registerRoute<XQSingleChatRoute>([](const XQSingleChatRoute& route) -> std::shared_ptr<kit::ViewController> {
        auto conversation = XQChatManager::sharedInstance().defaultClient()->knownConversation(route.conversationId);
        // An id the client does not know yields no screen; initWithTargetUser treats a null
        // conversation as fatal, so the test must come first.
        if (!conversation)
            return nullptr;
        return XQSingleChatViewController::initWithTargetUser(route.targetUser, conversation);
    });
}

} // namespace ChatFeature
