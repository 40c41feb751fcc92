#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/trend/ATTopicsModel.h"

struct ATTrendDetailReplyModel;

// One page of a trend topic: the topic and its trends with their replies.
struct ATTopicTrendListModel {
    static constexpr const char* className = "ATTopicTrendListModel";

    std::vector<ATTrendDetailReplyModel> list;
    ATTopicsModel topic;
    std::string lastId;

    template <class Visitor> void fields(Visitor& v)
    {
        v("list", list);
        v("topic", topic);
        v("lastId", lastId);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/trend/ATTrendDetailReplyModel.h"
