#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ATFavModel;

// One page of liked trends and posts with the favourites counts.
struct ATFavListModel {
    static constexpr const char* className = "ATFavListModel";

    std::vector<ATFavModel> list;
    int32_t trendsFavNum = 0;
    int32_t postsFavNum = 0;
    int32_t newsFavNum = 0;
    std::string lastId;

    template <class Visitor> void fields(Visitor& v)
    {
        v("list", list);
        v("trendsFavNum", trendsFavNum);
        v("postsFavNum", postsFavNum);
        v("newsFavNum", newsFavNum);
        v("lastId", lastId);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/users/ATFavModel.h"
