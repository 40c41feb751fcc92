#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ATTrendModel;

// A page of trends (no answer decodes into it).
struct ATTrendHotListModel {
    static constexpr const char* className = "ATTrendHotListModel";

    std::vector<ATTrendModel> list;
    std::string lastId;

    template <class Visitor> void fields(Visitor& v)
    {
        v("list", list);
        v("lastId", lastId);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/trend/ATTrendModel.h"
