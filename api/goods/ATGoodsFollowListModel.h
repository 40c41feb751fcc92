#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ATGoodsFollowModel;

// One page of updates of followed goods.
struct ATGoodsFollowListModel {
    static constexpr const char* className = "ATGoodsFollowListModel";

    std::vector<ATGoodsFollowModel> list;
    std::string lastId;

    template <class Visitor> void fields(Visitor& v)
    {
        v("list", list);
        v("lastId", lastId);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/goods/ATGoodsFollowModel.h"
