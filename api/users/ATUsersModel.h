#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/users/ATUsersGroupModel.h"

// One member, as shown beside every trend, post, reply and notice, and as the logged-in member's
// own profile.
struct ATUsersModel {
    static constexpr const char* className = "ATUsersModel";

    int32_t userId = 0;
    std::string userName;
    std::string icon; // avatar address
    int32_t sex = 0;  // 1 male, 2 female
    std::string idiograph;
    int32_t banned = 0;
    std::string formatTime;
    std::string mobile;
    int32_t vip = 0;
    std::string code; // the member's own invite code
    std::vector<ATUsersGroupModel> group;
    int32_t amount = 0; // coin balance
    std::string amountSign;

    template <class Visitor> void fields(Visitor& v)
    {
        v("userId", userId);
        v("userName", userName);
        v("icon", icon);
        v("sex", sex);
        v("idiograph", idiograph);
        v("banned", banned);
        v("formatTime", formatTime);
        v("mobile", mobile);
        v("vip", vip);
        v("code", code);
        v("group", group);
        v("amount", amount);
        v("amountSign", amountSign);
    }
};
