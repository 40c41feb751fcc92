#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ATTopicsModel;

// One page of trend topics.
struct ATTopicListModel {
    static constexpr const char* className = "ATTopicListModel";

    std::vector<ATTopicsModel> list;
    std::string lastId;

    template <class Visitor> void fields(Visitor& v)
    {
        v("list", list);
        v("lastId", lastId);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/trend/ATTopicsModel.h"
