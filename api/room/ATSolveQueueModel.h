/*
 * Holds one queued question with its asker and amount, and walks them by name.
 */
#pragma once

#include <cstdint>
#include <string>

#include "api/users/ATUsersModel.h"

// One queued paid question.
struct ATSolveQueueModel {
    static constexpr const char* className = "ATSolveQueueModel";

    int32_t solveQueueId = 0;
    std::string question;
    ATUsersModel userInfo;
    int32_t amount = 0;

    template <class Visitor> void fields(Visitor& v)
    {
        v("solveQueueId", solveQueueId);
        v("question", question);
        // userInfo is passed whole, so going into its own fields is up to the visitor.
        v("userInfo", userInfo);
        v("amount", amount);
    }
};
