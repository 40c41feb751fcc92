#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/news/ATNewsModel.h"

struct ATNewsReplyModel;
struct ATGoodsLabelListModel;

// One article with its hot replies and recommended goods.
struct ATNewsBodyModel {
    static constexpr const char* className = "ATNewsBodyModel";

    ATNewsModel newsBody;
    std::vector<ATNewsReplyModel> hotReplyList;
    int32_t isCollect = 0;
    int32_t isWifi = 0;
    std::vector<ATGoodsLabelListModel> goodsRecommend;
    std::string lastId;

    template <class Visitor> void fields(Visitor& v)
    {
        v("newsBody", newsBody);
        v("hotReplyList", hotReplyList);
        v("isCollect", isCollect);
        v("isWifi", isWifi);
        v("goodsRecommend", goodsRecommend);
        v("lastId", lastId);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/goods/ATGoodsLabelListModel.h"
#include "api/news/ATNewsReplyModel.h"
