#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ATForumModel;
struct ATPostsModel;

// A member's topics with their counters and posts.
struct ATMyForumModel {
    static constexpr const char* className = "ATMyForumModel";

    int32_t createNum = 0;
    int32_t joinNum = 0;
    int32_t followNum = 0;
    std::vector<ATForumModel> forums;
    std::vector<ATPostsModel> posts;
    std::string lastId;

    template <class Visitor> void fields(Visitor& v)
    {
        v("createNum", createNum);
        v("joinNum", joinNum);
        v("followNum", followNum);
        v("forums", forums);
        v("posts", posts);
        v("lastId", lastId);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/forum/ATForumModel.h"
#include "api/posts/ATPostsModel.h"
