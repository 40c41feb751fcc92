#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ATBannerModel;
struct ATTrendHotCategoryModel;
struct ATTrendCoterieModel;
struct ATTopicHotModel;
struct ATGoodsModel;
struct ATClockInModel;

// One page of the hot page: banners, categories, hot topics, goods and clock-ins, and trend rows.
struct ATTrendHotModel {
    static constexpr const char* className = "ATTrendHotModel";

    std::vector<ATBannerModel> banners;
    std::vector<ATTrendHotCategoryModel> categoryList;
    std::vector<ATTrendCoterieModel> list;
    std::vector<ATTopicHotModel> topicHot;
    std::vector<ATGoodsModel> goodsHot;
    std::string lastId;
    std::string maxId;
    int32_t count = 0;
    std::vector<ATClockInModel> clockIn;
    int32_t clockTotal = 0;
    int32_t clockNum = 0;

    template <class Visitor> void fields(Visitor& v)
    {
        v("banners", banners);
        v("categoryList", categoryList);
        v("list", list);
        v("topicHot", topicHot);
        v("goodsHot", goodsHot);
        v("lastId", lastId);
        v("maxId", maxId);
        v("count", count);
        v("clockIn", clockIn);
        v("clockTotal", clockTotal);
        v("clockNum", clockNum);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/client/ATBannerModel.h"
#include "api/clockIn/ATClockInModel.h"
#include "api/goods/ATGoodsModel.h"
#include "api/trend/ATTopicHotModel.h"
#include "api/trend/ATTrendCoterieModel.h"
#include "api/trend/ATTrendHotCategoryModel.h"
