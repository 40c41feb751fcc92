/*
 * Holds one feedback entry and hands its fields by name to a visitor.
 */
#pragma once

#include <cstdint>
#include <string>

#include "api/users/ATUsersModel.h"

// One feedback entry.
struct ATFeedbackModel {
    static constexpr const char* className = "ATFeedbackModel";

    int32_t feedbackId = 0;
    // Held by value, so ATUsersModel must be complete here and is included above.
    ATUsersModel userInfo;
    std::string content;
    std::string formatTime;

    template <class Visitor> void fields(Visitor& v)
    {
        v("feedbackId", feedbackId);
        v("userInfo", userInfo);
        v("content", content);
        v("formatTime", formatTime);
    }
};
