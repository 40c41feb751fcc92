#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ATEntryModel;

// The publishing entrances shown above the following feed.
struct ATTrendsEntryModel {
    static constexpr const char* className = "ATTrendsEntryModel";

    int32_t today = 0;
    int32_t count = 0;
    std::string color;
    std::vector<ATEntryModel> entry;

    template <class Visitor> void fields(Visitor& v)
    {
        v("today", today);
        v("count", count);
        v("color", color);
        v("entry", entry);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/trend/ATEntryModel.h"
