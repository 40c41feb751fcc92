#pragma once

#include <cstdint>
#include <string>

#include "api/users/ATUsersModel.h"

// One review of a goods item; `score` is on a 0 to 100 scale.
struct ATScoreModel {
    static constexpr const char* className = "ATScoreModel";

    int32_t scoreId = 0;
    int32_t goodsId = 0;
    ATUsersModel userInfo;
    int32_t score = 0;
    std::string content;
    std::string formatTime;
    double height = 0; // row height measured by list screens; the server does not send it
    int32_t lightNum = 0;
    int32_t replyNum = 0;
    int32_t isDel = 0;

    template <class Visitor> void fields(Visitor& v)
    {
        v("scoreId", scoreId);
        v("goodsId", goodsId);
        v("userInfo", userInfo);
        v("score", score);
        v("content", content);
        v("formatTime", formatTime);
        v("height", height);
        v("lightNum", lightNum);
        v("replyNum", replyNum);
        v("isDel", isDel);
    }
};
