#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/forum/ATForumModel.h"
#include "api/users/ATUsersModel.h"

struct ATImageModel;
struct ATPostsReplyModel;
struct ATGoodsModel;

// One post inside a topic.
struct ATPostsModel {
    static constexpr const char* className = "ATPostsModel";

    int32_t postsId = 0;
    std::string content;
    std::vector<ATImageModel> images;
    ATUsersModel userInfo;
    int32_t fav = 0;
    int32_t isFav = 0;
    int32_t reply = 0;
    std::vector<ATUsersModel> atUserIds;
    ATForumModel forum;
    std::string formatTime;
    int32_t isDel = 0;
    double height = 0; // row height measured by list screens; the server does not send it
    std::vector<ATPostsReplyModel> replyList;
    std::vector<ATGoodsModel> goods;
    int32_t readCount = 0;

    template <class Visitor> void fields(Visitor& v)
    {
        v("postsId", postsId);
        v("content", content);
        v("images", images);
        v("userInfo", userInfo);
        v("fav", fav);
        v("isFav", isFav);
        v("reply", reply);
        v("atUserIds", atUserIds);
        v("forum", forum);
        v("formatTime", formatTime);
        v("isDel", isDel);
        v("height", height);
        v("replyList", replyList);
        v("goods", goods);
        v("readCount", readCount);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/goods/ATGoodsModel.h"
#include "api/posts/ATPostsReplyModel.h"
#include "api/trend/ATImageModel.h"
