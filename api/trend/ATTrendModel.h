#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/clockIn/ATClockInModel.h"
#include "api/trend/ATVoteModel.h"
#include "api/users/ATUsersModel.h"

struct ATImageModel;
struct ATTopicsModel;
struct ATGoodsModel;
struct ATGoodsBrandsModel;

// One trend: pictures with tags or one short video, text, mentions, linked goods, a vote and
// topics.
struct ATTrendModel {
    static constexpr const char* className = "ATTrendModel";

    int32_t trendId = 0;
    int32_t type = 0;
    std::string videoUrl;
    std::string content;
    int32_t fav = 0;
    int32_t reply = 0;
    std::string formatTime;
    ATUsersModel userInfo;
    std::vector<ATImageModel> images;
    double height = 0; // row height measured by list screens; the server does not send it
    int32_t selectedIndex = 0;
    int32_t isFav = 0;
    int32_t isCollect = 0;
    int32_t isDel = 0;
    std::vector<ATTopicsModel> topics;
    ATVoteModel vote;
    std::vector<ATUsersModel> atUserIds;
    std::string lastTime;
    std::vector<ATGoodsModel> goods;
    std::vector<ATGoodsBrandsModel> brands;
    int32_t isFollow = 0;
    int32_t isClockIn = 0;
    ATClockInModel clockIn;
    int32_t readCount = 0;

    template <class Visitor> void fields(Visitor& v)
    {
        v("trendId", trendId);
        v("type", type);
        v("videoUrl", videoUrl);
        v("content", content);
        v("fav", fav);
        v("reply", reply);
        v("formatTime", formatTime);
        v("userInfo", userInfo);
        v("images", images);
        v("height", height);
        v("selectedIndex", selectedIndex);
        v("isFav", isFav);
        v("isCollect", isCollect);
        v("isDel", isDel);
        v("topics", topics);
        v("vote", vote);
        v("atUserIds", atUserIds);
        v("lastTime", lastTime);
        v("goods", goods);
        v("brands", brands);
        v("isFollow", isFollow);
        v("isClockIn", isClockIn);
        v("clockIn", clockIn);
        v("readCount", readCount);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/goods/ATGoodsBrandsModel.h"
#include "api/goods/ATGoodsModel.h"
#include "api/trend/ATImageModel.h"
#include "api/trend/ATTopicsModel.h"
