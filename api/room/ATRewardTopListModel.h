#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ATRewardTopModel;

// One page of a room's reward ranking.
struct ATRewardTopListModel {
    static constexpr const char* className = "ATRewardTopListModel";

    std::vector<ATRewardTopModel> list;
    std::string lastId;

    template <class Visitor> void fields(Visitor& v)
    {
        v("list", list);
        v("lastId", lastId);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/room/ATRewardTopModel.h"
