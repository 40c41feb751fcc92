#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/users/ATUsersModel.h"

// One reply to a review (its id arrives as "miniReplyId" and goes out as "scoreReplyId").
struct ATGoodsScoreReplyModel {
    static constexpr const char* className = "ATGoodsScoreReplyModel";

    int32_t miniReplyId = 0;
    int32_t scoreId = 0;
    std::string content;
    std::string prefix;
    ATUsersModel userInfo;
    int32_t light = 0;
    int32_t isLight = 0;
    std::string formatTime;
    std::vector<ATUsersModel> atUserIds;
    int32_t isDel = 0;
    double height = 0; // row height measured by list screens; the server does not send it

    template <class Visitor> void fields(Visitor& v)
    {
        v("miniReplyId", miniReplyId);
        v("scoreId", scoreId);
        v("content", content);
        v("prefix", prefix);
        v("userInfo", userInfo);
        v("light", light);
        v("isLight", isLight);
        v("formatTime", formatTime);
        v("atUserIds", atUserIds);
        v("isDel", isDel);
        v("height", height);
    }
};
