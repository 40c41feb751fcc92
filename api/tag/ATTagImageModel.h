#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ATImageModel;

// One page of the pictures that carry one tag.
struct ATTagImageModel {
    static constexpr const char* className = "ATTagImageModel";

    std::vector<ATImageModel> list;
    int32_t tagId = 0;
    std::string tagName;
    int32_t total = 0;
    std::string lastId;

    template <class Visitor> void fields(Visitor& v)
    {
        v("list", list);
        v("tagId", tagId);
        v("tagName", tagName);
        v("total", total);
        v("lastId", lastId);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/trend/ATImageModel.h"
