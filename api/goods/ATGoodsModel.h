/*
 * Holds the data of a goods item and lets a visitor walk its members by name, so code handling the
 * model needs no member list of its own.
 */
#pragma once

#include <cstdint>
#include <string>

// One goods item; `score` is on a 0 to 100 scale.
struct ATGoodsModel {
    static constexpr const char* className = "ATGoodsModel";

    // Numbers start at 0, so a member that was never filled in looks the same as one set to 0.
    int32_t goodsId = 0;
    std::string title;
    std::string desc;
    std::string cover;
    std::string formatTime;
    int32_t wantNum = 0;
    int32_t scoreNum = 0;
    int32_t score = 0;
    int32_t scoreTotal = 0;
    double height = 0; // row height measured by list screens; the server does not send it
    int32_t type = 0;
    int32_t labelCount = 0;
    int32_t goodsBrandId = 0;
    std::string brandName;
    std::string logo;
    std::string userPrice;

    template <class Visitor> void fields(Visitor& v)
    {
        v("goodsId", goodsId);
        v("title", title);
        v("desc", desc);
        v("cover", cover);
        v("formatTime", formatTime);
        v("wantNum", wantNum);
        v("scoreNum", scoreNum);
        v("score", score);
        v("scoreTotal", scoreTotal);
        // height is part of the walk too, so visitors see the locally measured value along with
        // the server's data.
        v("height", height);
        v("type", type);
        v("labelCount", labelCount);
        v("goodsBrandId", goodsBrandId);
        v("brandName", brandName);
        v("logo", logo);
        v("userPrice", userPrice);
    }
};
