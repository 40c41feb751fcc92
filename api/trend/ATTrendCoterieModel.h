#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/goods/ATGoodsFollowModel.h"
#include "api/posts/ATPostsModel.h"
#include "api/room/ATRoomModel.h"
#include "api/trend/ATTrendModel.h"
#include "api/users/ATUsersModel.h"

struct ATTrendReplyModel;
struct ATPostsReplyModel;

// One row of a trend feed; `type` says what it holds.
struct ATTrendCoterieModel {
    static constexpr const char* className = "ATTrendCoterieModel";

    int32_t coterieId = 0;
    int32_t type = 0;
    ATTrendModel trends;
    ATUsersModel userInfo;
    std::string formatTime;
    std::vector<ATTrendReplyModel> reply;
    ATPostsModel posts;
    std::vector<ATPostsReplyModel> postsReply;
    ATGoodsFollowModel goods;
    ATRoomModel room;

    template <class Visitor> void fields(Visitor& v)
    {
        v("coterieId", coterieId);
        v("type", type);
        v("trends", trends);
        v("userInfo", userInfo);
        v("formatTime", formatTime);
        v("reply", reply);
        v("posts", posts);
        v("postsReply", postsReply);
        v("goods", goods);
        v("room", room);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/posts/ATPostsReplyModel.h"
#include "api/trend/ATTrendReplyModel.h"
