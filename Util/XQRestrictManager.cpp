/*
 * Asks in an alert window before blacklisting a user and sends the request only from the confirm
 * action. That action returns through the shared instance: the user id waits in a member, while
 * the callback travels inside the closures.
 */
#include "Util/XQRestrictManager.h"

#include "api/users/ATUsersAddRestrictionFacade.h"
#include "Util/XQAlertWindow.h"

XQRestrictManager& XQRestrictManager::sharedInstance()
{
    // Allocated once and not deleted, so late closures can still reach it during program exit.
    static XQRestrictManager* instance = new XQRestrictManager();
    return *instance;
}

void XQRestrictManager::restrictUser(int32_t userId, Finished finished)
{
    userId_ = userId;
    alertWindow_ = XQAlertWindow::makeWithTitle(
        "加入黑名单", std::string("Ta将不能回复我的私信、动态、话题\n在\"我-设置\"可以取消"), "再忍忍Ta", "拉黑Ta",
        [] {}, [finished = std::move(finished)] { XQRestrictManager::sharedInstance().sendRestriction(finished); });
    alertWindow_->showWindow();
}

void XQRestrictManager::sendRestriction(const Finished& finished)
{
    ATUsersAddRestrictionFacade facade;
    facade.addRestrictionuserId(userId_, [finished](std::shared_ptr<ATUsersAddRestrictionResult> result,
                                                    std::optional<kit::Error> error, std::shared_ptr<const kit::Json>) {
        if (finished)
            finished(std::move(result), std::move(error));
    });
}
