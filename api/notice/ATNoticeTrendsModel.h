/*
 * Holds one notice together with every kind of content it may refer to, and lists its fields for a
 * visitor. The nested models are members by value, which is why their full headers are included
 * above the struct.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/goods/ATScoreModel.h"
#include "api/identify/ATIdentifyModel.h"
#include "api/news/ATNewsModel.h"
#include "api/posts/ATPostsModel.h"
#include "api/sell/ATSellModel.h"
#include "api/trend/ATReplyLightMsgModel.h"
#include "api/trend/ATTrendModel.h"
#include "api/users/ATUsersModel.h"

// One reply, mention or like notice; `type` selects the detail field.
struct ATNoticeTrendsModel {
    static constexpr const char* className = "ATNoticeTrendsModel";

    int32_t noticeTrendsId = 0;
    int32_t trendsId = 0;
    int32_t trendsReplyId = 0;
    std::string formatTime;
    int32_t isDel = 0;
    std::string content;
    ATUsersModel userInfo;
    // The detail members from here to scoreDetail exist in every notice, default-constructed when
    // nothing fills them, so their presence tells nothing about which one applies.
    ATTrendModel trendsDetail;
    ATNewsModel newsDetail;
    ATSellModel sellDetail;
    ATIdentifyModel identifyDetail;
    ATPostsModel postsDetail;
    ATScoreModel scoreDetail;
    double height = 0; // row height measured by list screens; the server does not send it
    int32_t type = 0;
    // Holds whole member models despite the name, not bare ids.
    std::vector<ATUsersModel> atUserIds;
    ATReplyLightMsgModel reply;

    // The visitor gets each key with a reference to its member and can therefore read or write it.
    // A member left out of this list is invisible to such a walk.
    template <class Visitor> void fields(Visitor& v)
    {
        v("noticeTrendsId", noticeTrendsId);
        v("trendsId", trendsId);
        v("trendsReplyId", trendsReplyId);
        v("formatTime", formatTime);
        v("isDel", isDel);
        v("content", content);
        v("userInfo", userInfo);
        v("trendsDetail", trendsDetail);
        v("newsDetail", newsDetail);
        v("sellDetail", sellDetail);
        v("identifyDetail", identifyDetail);
        v("postsDetail", postsDetail);
        v("scoreDetail", scoreDetail);
        v("height", height);
        v("type", type);
        v("atUserIds", atUserIds);
        v("reply", reply);
    }
};
