#pragma once

#include <cstdint>
#include <string>

#include "api/room/ATSolveModel.h"
#include "api/users/ATUsersModel.h"

// A live-room expert with the consultation they answered.
struct ATKolModel {
    static constexpr const char* className = "ATKolModel";

    int32_t kolId = 0;
    ATUsersModel userInfo;
    int32_t solveNum = 0;
    int32_t status = 0;
    ATSolveModel solve;
    double height = 0; // row height measured by list screens; the server does not send it
    int32_t amount = 0;

    template <class Visitor> void fields(Visitor& v)
    {
        v("kolId", kolId);
        v("userInfo", userInfo);
        v("solveNum", solveNum);
        v("status", status);
        v("solve", solve);
        v("height", height);
        v("amount", amount);
    }
};
