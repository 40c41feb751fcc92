/*
 * Ties a rank and an amount to a member, held by value, which is why the full ATUsersModel header
 * is included.
 */
#pragma once

#include <cstdint>
#include <string>

#include "api/users/ATUsersModel.h"

// One place in a reward ranking.
struct ATRewardTopModel {
    static constexpr const char* className = "ATRewardTopModel";

    int32_t index = 0;
    int32_t amount = 0;
    ATUsersModel userInfo;

    template <class Visitor> void fields(Visitor& v)
    {
        v("index", index);
        v("amount", amount);
        v("userInfo", userInfo);
    }
};
