#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/goods/ATScoreModel.h"

struct ATGoodsScoreReplyModel;

// One page of a review's replies with the review.
struct ATGoodsScoreReplyListModel {
    static constexpr const char* className = "ATGoodsScoreReplyListModel";

    std::string lastId;
    std::vector<ATGoodsScoreReplyModel> list;
    ATScoreModel detail;

    template <class Visitor> void fields(Visitor& v)
    {
        v("lastId", lastId);
        v("list", list);
        v("detail", detail);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/goods/ATGoodsScoreReplyModel.h"
