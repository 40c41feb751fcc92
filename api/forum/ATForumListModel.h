#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ATForumModel;
struct ATTopicHotModel;

// One page of the topic list with its recommended and hot topics.
struct ATForumListModel {
    static constexpr const char* className = "ATForumListModel";

    std::vector<ATForumModel> list;
    std::vector<ATTopicHotModel> recommend;
    std::vector<ATForumModel> hotList;
    std::string lastId;

    template <class Visitor> void fields(Visitor& v)
    {
        v("list", list);
        v("recommend", recommend);
        v("hotList", hotList);
        v("lastId", lastId);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/forum/ATForumModel.h"
#include "api/trend/ATTopicHotModel.h"
