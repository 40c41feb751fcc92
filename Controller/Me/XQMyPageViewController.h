#pragma once

#include <cstdint>
#include <memory>

#include "api/users/ATUsersModel.h"
#include "ui/XQViewController.h"

// A member's page, opened for a member record (only `userId` need be set) or a bare member id. This
// form shows the member's name as its title and keeps the member it was opened for.
class XQMyPageViewController final : public XQViewController {
public:
    static std::shared_ptr<XQMyPageViewController> initWithUserInfo(const ATUsersModel& userInfo);
    static std::shared_ptr<XQMyPageViewController> initWithUserId(int32_t userId);
    // Makes the screen reachable by name: "userInfo" (a member record) or "userId".
    static void registerScreens();

    int32_t userId() const { return userInfo_.userId; }
    const ATUsersModel& userInfo() const { return userInfo_; }

protected:
    friend class kit::Creation;
    explicit XQMyPageViewController(ATUsersModel userInfo) : userInfo_(std::move(userInfo)) {}
    void viewDidLoad() override;

private:
    ATUsersModel userInfo_;
};
