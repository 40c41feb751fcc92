#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/users/ATUsersModel.h"

struct ATImageModel;

// One reply to a post.
struct ATPostsReplyModel {
    static constexpr const char* className = "ATPostsReplyModel";

    int32_t postsReplyId = 0;
    int32_t postsId = 0;
    ATUsersModel userInfo;
    std::string content;
    std::vector<ATImageModel> images;
    std::string prefix;
    std::string formatTime;
    double height = 0; // row height measured by list screens; the server does not send it
    std::vector<ATUsersModel> atUserIds;
    int32_t light = 0;
    int32_t isLight = 0;
    int32_t isDel = 0;

    template <class Visitor> void fields(Visitor& v)
    {
        v("postsReplyId", postsReplyId);
        v("postsId", postsId);
        v("userInfo", userInfo);
        v("content", content);
        v("images", images);
        v("prefix", prefix);
        v("formatTime", formatTime);
        v("height", height);
        v("atUserIds", atUserIds);
        v("light", light);
        v("isLight", isLight);
        v("isDel", isDel);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/trend/ATImageModel.h"
