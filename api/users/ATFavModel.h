#pragma once

#include <cstdint>
#include <string>

#include "api/posts/ATPostsModel.h"
#include "api/trend/ATTrendModel.h"

// One liked trend or post; `type` tells which.
struct ATFavModel {
    static constexpr const char* className = "ATFavModel";

    int32_t trendFavId = 0;
    std::string formatTime;
    ATTrendModel trendInfo;
    double height = 0; // row height measured by list screens; the server does not send it
    int32_t type = 0;
    ATPostsModel posts;

    template <class Visitor> void fields(Visitor& v)
    {
        v("trendFavId", trendFavId);
        v("formatTime", formatTime);
        v("trendInfo", trendInfo);
        v("height", height);
        v("type", type);
        v("posts", posts);
    }
};
