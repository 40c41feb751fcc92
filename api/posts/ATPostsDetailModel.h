#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/posts/ATPostsModel.h"

struct ATPostsReplyModel;
struct ATUsersModel;

// The detail page of a post with a page of its replies.
struct ATPostsDetailModel {
    static constexpr const char* className = "ATPostsDetailModel";

    ATPostsModel posts;
    std::vector<ATPostsReplyModel> replyList;
    std::vector<ATPostsReplyModel> hotReplyList;
    int32_t isCollect = 0;
    int32_t isFollow = 0;
    std::vector<ATUsersModel> favUsersList;
    std::string lastId;

    template <class Visitor> void fields(Visitor& v)
    {
        v("posts", posts);
        v("replyList", replyList);
        v("hotReplyList", hotReplyList);
        v("isCollect", isCollect);
        v("isFollow", isFollow);
        v("favUsersList", favUsersList);
        v("lastId", lastId);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/posts/ATPostsReplyModel.h"
#include "api/users/ATUsersModel.h"
