#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/trend/ATTrendModel.h"

struct ATTrendReplyModel;
struct ATUsersModel;
struct ATTopicsModel;

// The detail page of a trend with a page of its replies.
struct ATTrendDetailModel {
    static constexpr const char* className = "ATTrendDetailModel";

    std::vector<ATTrendReplyModel> replyList;
    std::vector<ATTrendReplyModel> hotReplyList;
    std::string lastId;
    ATTrendModel detail;
    int32_t isCollect = 0;
    int32_t isFollow = 0;
    std::vector<ATUsersModel> favUsersList;
    std::vector<ATTopicsModel> topics;

    template <class Visitor> void fields(Visitor& v)
    {
        v("replyList", replyList);
        v("hotReplyList", hotReplyList);
        v("lastId", lastId);
        v("detail", detail);
        v("isCollect", isCollect);
        v("isFollow", isFollow);
        v("favUsersList", favUsersList);
        v("topics", topics);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/trend/ATTopicsModel.h"
#include "api/trend/ATTrendReplyModel.h"
#include "api/users/ATUsersModel.h"
