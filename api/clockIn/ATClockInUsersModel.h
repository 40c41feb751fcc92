/*
 * Joins a member's profile with three counters of one clock-in.
 */
#pragma once

#include <cstdint>
#include <string>

#include "api/users/ATUsersModel.h"

// One member's standing in a clock-in.
struct ATClockInUsersModel {
    static constexpr const char* className = "ATClockInUsersModel";

    // Held by value, which is why the full ATUsersModel header is included and not just a forward
    // declaration.
    ATUsersModel userInfo;
    int32_t total = 0;
    int32_t num = 0;
    int32_t rank = 0;

    template <class Visitor> void fields(Visitor& v)
    {
        v("userInfo", userInfo);
        v("total", total);
        v("num", num);
        v("rank", rank);
    }
};
