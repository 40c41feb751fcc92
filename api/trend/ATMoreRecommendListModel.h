#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ATRecommendModel;

// The recommendations under a trend or post.
struct ATMoreRecommendListModel {
    static constexpr const char* className = "ATMoreRecommendListModel";

    std::vector<ATRecommendModel> list;

    template <class Visitor> void fields(Visitor& v) { v("list", list); }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/users/ATRecommendModel.h"
