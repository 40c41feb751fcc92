#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ATImageModel;

// One tag of a member with its pictures.
struct ATOneTagModel {
    static constexpr const char* className = "ATOneTagModel";

    int32_t tagId = 0;
    std::string tagName;
    int32_t total = 0;
    std::vector<ATImageModel> list;

    template <class Visitor> void fields(Visitor& v)
    {
        v("tagId", tagId);
        v("tagName", tagName);
        v("total", total);
        v("list", list);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/trend/ATImageModel.h"
