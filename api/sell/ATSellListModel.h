#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ATSellModel;

// One page of releases.
struct ATSellListModel {
    static constexpr const char* className = "ATSellListModel";

    std::vector<ATSellModel> list;
    std::vector<ATSellModel> oldList;
    std::string lastId;

    template <class Visitor> void fields(Visitor& v)
    {
        v("list", list);
        v("oldList", oldList);
        v("lastId", lastId);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/sell/ATSellModel.h"
