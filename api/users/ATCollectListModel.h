#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ATCollectModel;

// One page of collected articles with the favourites counts.
struct ATCollectListModel {
    static constexpr const char* className = "ATCollectListModel";

    std::vector<ATCollectModel> list;
    std::string lastId;
    int32_t trendsFavNum = 0;
    int32_t postsFavNum = 0;
    int32_t newsFavNum = 0;

    template <class Visitor> void fields(Visitor& v)
    {
        v("list", list);
        v("lastId", lastId);
        v("trendsFavNum", trendsFavNum);
        v("postsFavNum", postsFavNum);
        v("newsFavNum", newsFavNum);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/users/ATCollectModel.h"
