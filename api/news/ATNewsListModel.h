#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/sell/ATSellCalendarModel.h"
#include "api/trend/ATEntryIdentifyModel.h"

struct ATNewsAndSellModel;

// One page of a news list with the release-calendar card and the identify entrance.
struct ATNewsListModel {
    static constexpr const char* className = "ATNewsListModel";

    std::string lastId;
    std::vector<ATNewsAndSellModel> newsList;
    ATSellCalendarModel sellCalendar;
    ATEntryIdentifyModel identify;

    template <class Visitor> void fields(Visitor& v)
    {
        v("lastId", lastId);
        v("newsList", newsList);
        v("sellCalendar", sellCalendar);
        v("identify", identify);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/news/ATNewsAndSellModel.h"
