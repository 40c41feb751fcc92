#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ATNewsReplyModel;

// One page of an article's replies.
struct ATNewsReplyListModel {
    static constexpr const char* className = "ATNewsReplyListModel";

    std::string lastId;
    std::vector<ATNewsReplyModel> newsReplyList;

    template <class Visitor> void fields(Visitor& v)
    {
        v("lastId", lastId);
        v("newsReplyList", newsReplyList);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/news/ATNewsReplyModel.h"
