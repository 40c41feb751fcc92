/*
 * Gathers what a member's page shows in one answer: the user, the totals, a list of trends with
 * its lastId, and the follow state.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/trend/ATTrendModel.h"
#include "api/users/ATMyTotalModel.h"
#include "api/users/ATUsersModel.h"

// One member's page (/users/page).
struct ATPageModel {
    static constexpr const char* className = "ATPageModel";

    ATUsersModel userInfo;
    ATMyTotalModel total;
    std::vector<ATTrendModel> trends;
    std::string lastId;
    // Being followed back has its own value, so a test for following must accept both 1 and 2.
    int32_t isFollow = 0; // 0 not following, 1 following, 2 following each other
    int32_t isAdmin = 0;

    template <class Visitor> void fields(Visitor& v)
    {
        v("userInfo", userInfo);
        v("total", total);
        v("trends", trends);
        v("lastId", lastId);
        v("isFollow", isFollow);
        v("isAdmin", isAdmin);
    }
};
