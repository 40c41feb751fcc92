#pragma once

#include <cstdint>
#include <string>

#include "api/news/ATNewsModel.h"

// One collected article.
struct ATCollectModel {
    static constexpr const char* className = "ATCollectModel";

    int32_t userCollectId = 0;
    int32_t collectId = 0;
    int32_t articleId = 0;
    int32_t type = 0;
    std::string formatTime;
    ATNewsModel articleInfo;
    double height = 0; // row height measured by list screens; the server does not send it

    template <class Visitor> void fields(Visitor& v)
    {
        v("userCollectId", userCollectId);
        v("collectId", collectId);
        v("articleId", articleId);
        v("type", type);
        v("formatTime", formatTime);
        v("articleInfo", articleInfo);
        v("height", height);
    }
};
