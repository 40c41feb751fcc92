#pragma once

#include <cstdint>
#include <vector>

#include "api/users/ATMyTotalModel.h"
#include "api/users/ATUnionModel.h"
#include "api/users/ATUsersModel.h"
#include "api/trend/ATTrendModel.h"

// The logged-in member's own profile page (/users/my).
struct ATMyModel {
    static constexpr const char* className = "ATMyModel";

    ATUsersModel userInfo;
    int32_t status = 0;
    ATMyTotalModel total;
    std::vector<ATUnionModel> unionList; // bound social accounts
    std::vector<ATTrendModel> trends;    // the member's latest trends

    template <class Visitor> void fields(Visitor& v)
    {
        v("userInfo", userInfo);
        v("status", status);
        v("total", total);
        v("unionList", unionList);
        v("trends", trends);
    }
};
