#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ATSellReplyModel;

// One page of a release's replies.
struct ATSellReplyListModel {
    static constexpr const char* className = "ATSellReplyListModel";

    std::vector<ATSellReplyModel> list;
    std::string lastId;

    template <class Visitor> void fields(Visitor& v)
    {
        v("list", list);
        v("lastId", lastId);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/sell/ATSellReplyModel.h"
