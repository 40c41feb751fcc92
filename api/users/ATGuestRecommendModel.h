#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/sell/ATSellCalendarModel.h"

struct ATNewsModel;
struct ATTrendModel;
struct ATTopicHotModel;

// The content shown on the guest screens.
struct ATGuestRecommendModel {
    static constexpr const char* className = "ATGuestRecommendModel";

    std::vector<ATNewsModel> newsList;
    std::vector<ATTrendModel> trendList;
    std::vector<ATTopicHotModel> topicHot;
    ATSellCalendarModel sellCalendar;

    template <class Visitor> void fields(Visitor& v)
    {
        v("newsList", newsList);
        v("trendList", trendList);
        v("topicHot", topicHot);
        v("sellCalendar", sellCalendar);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/news/ATNewsModel.h"
#include "api/trend/ATTopicHotModel.h"
#include "api/trend/ATTrendModel.h"
