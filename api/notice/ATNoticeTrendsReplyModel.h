#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ATNoticeTrendsModel;

// One page of reply, mention or like notices.
struct ATNoticeTrendsReplyModel {
    static constexpr const char* className = "ATNoticeTrendsReplyModel";

    std::vector<ATNoticeTrendsModel> list;
    std::string lastId;

    template <class Visitor> void fields(Visitor& v)
    {
        v("list", list);
        v("lastId", lastId);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/notice/ATNoticeTrendsModel.h"
