#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/trend/ATTrendsEntryModel.h"

struct ATTrendCoterieModel;

// One page of a trend feed with the publishing entrances.
struct ATTrendListModel {
    static constexpr const char* className = "ATTrendListModel";

    std::vector<ATTrendCoterieModel> list;
    ATTrendsEntryModel entry;
    std::string maxId;
    int32_t count = 0;
    std::string lastId;

    template <class Visitor> void fields(Visitor& v)
    {
        v("list", list);
        v("entry", entry);
        v("maxId", maxId);
        v("count", count);
        v("lastId", lastId);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/trend/ATTrendCoterieModel.h"
