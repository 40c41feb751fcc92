#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/forum/ATForumModel.h"

struct ATPostsModel;

// One page of a topic's posts.
struct ATPostsListModel {
    static constexpr const char* className = "ATPostsListModel";

    std::vector<ATPostsModel> list;
    ATForumModel forum;
    std::string lastId;

    template <class Visitor> void fields(Visitor& v)
    {
        v("list", list);
        v("forum", forum);
        v("lastId", lastId);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/posts/ATPostsModel.h"
