#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/sell/ATSellModel.h"

struct ATSellReplyModel;

// The detail page of a release with a page of its replies.
struct ATSellDetailModel {
    static constexpr const char* className = "ATSellDetailModel";

    ATSellModel sell;
    std::vector<ATSellReplyModel> list;
    int32_t isRemind = 0;
    std::string hint;
    std::string lastId;

    template <class Visitor> void fields(Visitor& v)
    {
        v("sell", sell);
        v("list", list);
        v("isRemind", isRemind);
        v("hint", hint);
        v("lastId", lastId);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/sell/ATSellReplyModel.h"
