#pragma once

#include <cstdint>
#include <memory>

#include "api/users/ATMyTotalModel.h"
#include "api/users/ATUsersModel.h"
#include "ui/XQViewController.h"

// A member's page, opened for a member record (only `userId` need be set) or a bare member id. This
// form shows the member's name as its title, keeps the member it was opened for and offers the
// header's "物品" (the member's goods).
class XQMyPageViewController final : public XQViewController {
public:
    static std::shared_ptr<XQMyPageViewController> initWithUserInfo(const ATUsersModel& userInfo);
    static std::shared_ptr<XQMyPageViewController> initWithUserId(int32_t userId);
    // Makes the screen reachable by name: "userInfo" (a member record) or "userId".
    static void registerScreens();

    static constexpr int64_t kGoodsHeaderTag = 6;

    int32_t userId() const { return userInfo_.userId; }
    // A tap on a header counter: 6 opens the member's goods.
    void headerButtonTaped(int64_t tag);
    const ATUsersModel& userInfo() const { return userInfo_; }

protected:
    friend class kit::Creation;
    explicit XQMyPageViewController(ATUsersModel userInfo) : userInfo_(std::move(userInfo)) {}
    void viewDidLoad() override;

private:
    ATUsersModel userInfo_;
    ATMyTotalModel myTotalModel_;
};
