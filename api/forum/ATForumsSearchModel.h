#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ATForumModel;

// One page of topics found, paged by page number.
struct ATForumsSearchModel {
    static constexpr const char* className = "ATForumsSearchModel";

    std::vector<ATForumModel> list;
    int32_t pageCount = 0;
    int32_t page = 0;

    template <class Visitor> void fields(Visitor& v)
    {
        v("list", list);
        v("pageCount", pageCount);
        v("page", page);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/forum/ATForumModel.h"
