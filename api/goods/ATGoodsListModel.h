#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ATGoodsModel;

// One page of a goods list with the member's goods counts.
struct ATGoodsListModel {
    static constexpr const char* className = "ATGoodsListModel";

    std::vector<ATGoodsModel> goods;
    int32_t goodsNum = 0;
    int32_t wantNum = 0;
    int32_t possessNum = 0;
    std::string lastId;

    template <class Visitor> void fields(Visitor& v)
    {
        v("goods", goods);
        v("goodsNum", goodsNum);
        v("wantNum", wantNum);
        v("possessNum", possessNum);
        v("lastId", lastId);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/goods/ATGoodsModel.h"
