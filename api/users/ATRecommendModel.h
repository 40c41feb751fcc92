#pragma once

#include <cstdint>
#include <string>

#include "api/forum/ATForumModel.h"
#include "api/trend/ATTrendModel.h"

// One row of the recommendations under a trend or post; `type` says which field it shows.
struct ATRecommendModel {
    static constexpr const char* className = "ATRecommendModel";

    int32_t type = 0;
    ATForumModel forums;
    ATTrendModel trends1;
    ATTrendModel trends2;

    template <class Visitor> void fields(Visitor& v)
    {
        v("type", type);
        v("forums", forums);
        v("trends1", trends1);
        v("trends2", trends2);
    }
};
