#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ATOneTagModel;

// One page of the tags a member has used.
struct ATUserTagListModel {
    static constexpr const char* className = "ATUserTagListModel";

    std::vector<ATOneTagModel> list;
    std::string lastId;

    template <class Visitor> void fields(Visitor& v)
    {
        v("list", list);
        v("lastId", lastId);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/tag/ATOneTagModel.h"
