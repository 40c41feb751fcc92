#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ATRecommendUserModel;

// The recommended members.
struct ATRecommendUserListModel {
    static constexpr const char* className = "ATRecommendUserListModel";

    std::vector<ATRecommendUserModel> list;

    template <class Visitor> void fields(Visitor& v) { v("list", list); }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/users/ATRecommendUserModel.h"
