/*
 * Holds one consultation and walks its members by name for a visitor.
 */
#pragma once

#include <cstdint>
#include <string>

#include "api/users/ATUsersModel.h"

// One consultation.
struct ATSolveModel {
    static constexpr const char* className = "ATSolveModel";

    // The integers start at 0, so an id that was not filled in looks the same as a real 0.
    int32_t solveId = 0;
    std::string question;
    ATUsersModel userInfo;
    int32_t maxOnline = 0;
    std::string conclude;
    std::string chat;
    int32_t awardId = 0;
    int32_t amount = 0;
    std::string formatTime;

    // A member added above needs its own line here, or visitors will not see it.
    template <class Visitor> void fields(Visitor& v)
    {
        v("solveId", solveId);
        v("question", question);
        v("userInfo", userInfo);
        v("maxOnline", maxOnline);
        v("conclude", conclude);
        v("chat", chat);
        v("awardId", awardId);
        v("amount", amount);
        v("formatTime", formatTime);
    }
};
