#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ATTrendCoterieModel;

// One hot category of the hot page.
struct ATTrendHotCategoryModel {
    static constexpr const char* className = "ATTrendHotCategoryModel";

    int32_t trendHotCategoryId = 0;
    std::string title;
    int32_t orderBy = 0;
    std::string formatTime;
    std::vector<ATTrendCoterieModel> trends;
    int32_t height = 0;
    int32_t imageNum = 0;
    std::string logo;
    std::string color;

    template <class Visitor> void fields(Visitor& v)
    {
        v("trendHotCategoryId", trendHotCategoryId);
        v("title", title);
        v("orderBy", orderBy);
        v("formatTime", formatTime);
        v("trends", trends);
        v("height", height);
        v("imageNum", imageNum);
        v("logo", logo);
        v("color", color);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/trend/ATTrendCoterieModel.h"
