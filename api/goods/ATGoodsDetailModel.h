#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/goods/ATGoodsModel.h"

struct ATTrendModel;
struct ATPostsModel;
struct ATNewsModel;
struct ATIdentifyModel;
struct ATScoreModel;
struct ATGoodsLabelListModel;

// One tab of a goods page: the item and the list of that tab.
struct ATGoodsDetailModel {
    static constexpr const char* className = "ATGoodsDetailModel";

    ATGoodsModel detail;
    std::vector<ATTrendModel> trendList;
    std::vector<ATPostsModel> postsList;
    std::vector<ATNewsModel> newsList;
    std::vector<ATIdentifyModel> identifyList;
    std::vector<ATScoreModel> scoreList;
    std::string lastId;
    int32_t isWant = 0;
    std::vector<ATGoodsLabelListModel> list;

    template <class Visitor> void fields(Visitor& v)
    {
        v("detail", detail);
        v("trendList", trendList);
        v("postsList", postsList);
        v("newsList", newsList);
        v("identifyList", identifyList);
        v("scoreList", scoreList);
        v("lastId", lastId);
        v("isWant", isWant);
        v("list", list);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/goods/ATGoodsLabelListModel.h"
#include "api/goods/ATScoreModel.h"
#include "api/identify/ATIdentifyModel.h"
#include "api/news/ATNewsModel.h"
#include "api/posts/ATPostsModel.h"
#include "api/trend/ATTrendModel.h"
