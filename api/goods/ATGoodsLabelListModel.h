/*
 * Defines a mixed row that can hold any of five kinds of item and exposes its members to a visitor
 * by name.
 */
#pragma once

#include <cstdint>
#include <string>

#include "api/goods/ATScoreModel.h"
#include "api/identify/ATIdentifyModel.h"
#include "api/news/ATNewsModel.h"
#include "api/posts/ATPostsModel.h"
#include "api/trend/ATTrendModel.h"

// One row of a goods page's "all" tab; `type` says which field carries the item.
struct ATGoodsLabelListModel {
    static constexpr const char* className = "ATGoodsLabelListModel";

    int32_t goodsLabelId = 0;
    int32_t type = 0;
    // All five items are held by value and exist in each row, so their full definitions are needed
    // above and type must be checked before reading one.
    ATNewsModel news;
    ATTrendModel trends;
    ATPostsModel posts;
    ATIdentifyModel identify;
    ATScoreModel score;

    template <class Visitor> void fields(Visitor& v)
    {
        v("goodsLabelId", goodsLabelId);
        v("type", type);
        v("news", news);
        v("trends", trends);
        v("posts", posts);
        v("identify", identify);
        v("score", score);
    }
};
