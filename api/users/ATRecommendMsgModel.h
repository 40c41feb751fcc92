#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ATUsersModel;
struct ATGoodsModel;
struct ATClockInModel;

// What the post-registration screen offers to follow: members, goods and clock-ins.
struct ATRecommendMsgModel {
    static constexpr const char* className = "ATRecommendMsgModel";

    std::vector<ATUsersModel> users;
    std::vector<ATGoodsModel> goods;
    std::vector<ATClockInModel> clockIn;

    template <class Visitor> void fields(Visitor& v)
    {
        v("users", users);
        v("goods", goods);
        v("clockIn", clockIn);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/clockIn/ATClockInModel.h"
#include "api/goods/ATGoodsModel.h"
#include "api/users/ATUsersModel.h"
