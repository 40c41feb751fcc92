/*
 * Opens a chat with the configured account in two steps: it asks the IM manager for a
 * conversation, and the callback builds the chat screen through the router and pushes it. The
 * callback can run after the asking screen has gone, so it holds that screen weakly and carries
 * its own copy of the account.
 */
#include "Util/XQCustomerService.h"

#include <memory>

#include "Model/Routes/ChatRoutes.h"
#include "kit/base/Reflection.h"
#include "kit/ui/ViewController.h"

#include "Util/IM/XQChatManager.h"
#include "api/users/ATUsersModel.h"
#include "core/ScreenRouter.h"
#include "core/XQDefaultModel.h"

namespace XQCustomerService {

bool available()
{
    auto account = XQDefaultModel::sharedInstance().rechargeService();
    return account && account->userId >= 1;
}

void openChat(const kit::ViewController* from)
{
    if (!available())
        return;
    auto account = XQDefaultModel::sharedInstance().rechargeService();
    std::weak_ptr<const kit::ViewController> weakFrom;
    if (from)
        weakFrom = from->weak_from_this();
    // An expired weak pointer looks the same as one that was never set, so this flag tells a call
    // made with null from a screen released in the meantime.
    const bool fromRoot = from == nullptr;
    ATUsersModel target = *account;
    XQChatManager::sharedInstance().createConversationWithTargetUser(
        target.userId, [weakFrom, fromRoot, target](std::shared_ptr<kit::IMConversation> conversation,
                                                    std::optional<kit::Error> error) {
            if (error) {
                XQChatManager::sharedInstance().closeLink();
                XQChatManager::sharedInstance().openLink();
                return;
            }
            if (!conversation)
                return;
            auto opener = weakFrom.lock();
            if (!opener && !fromRoot)
                return; // the screen that asked has gone
            auto chat = ScreenRouter::shared().make(
                XQSingleChatRoute{.targetUser = target, .conversationId = conversation->conversationId()});
            ScreenRouter::shared().push(chat, opener.get(), true);
        });
}

} // namespace XQCustomerService
