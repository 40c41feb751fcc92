#pragma once

#include <cstdint>
#include <string>

#include "api/users/ATLoginModel.h"
#include "api/users/ATUsersModel.h"

// The answer of every login and registration: the member, what the client does next (1 logged in),
// and the login details.
struct ATSocialModel {
    static constexpr const char* className = "ATSocialModel";

    ATUsersModel userInfo;
    int32_t next = 0;
    ATLoginModel loginInfo;

    template <class Visitor> void fields(Visitor& v)
    {
        v("userInfo", userInfo);
        v("next", next);
        v("loginInfo", loginInfo);
    }
};
