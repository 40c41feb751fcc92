#pragma once

#include <cstdint>
#include <string>

#include "api/goods/ATGoodsModel.h"

// One update about a followed goods item (its id arrives as "goodsLableId").
struct ATGoodsFollowModel {
    static constexpr const char* className = "ATGoodsFollowModel";

    int32_t goodsLableId = 0;
    int32_t type = 0;
    std::string content;
    int32_t unread = 0;
    ATGoodsModel goods;

    template <class Visitor> void fields(Visitor& v)
    {
        v("goodsLableId", goodsLableId);
        v("type", type);
        v("content", content);
        v("unread", unread);
        v("goods", goods);
    }
};
