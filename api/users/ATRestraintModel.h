#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ATRestraintMsgModel;

// The conditions a member must meet before creating a topic or asking for an identification.
struct ATRestraintModel {
    static constexpr const char* className = "ATRestraintModel";

    std::vector<ATRestraintMsgModel> list;
    int32_t count = 0;
    int32_t isAllow = 0;
    std::string remainingTime;

    template <class Visitor> void fields(Visitor& v)
    {
        v("list", list);
        v("count", count);
        v("isAllow", isAllow);
        v("remainingTime", remainingTime);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/users/ATRestraintMsgModel.h"
