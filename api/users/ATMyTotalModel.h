/*
 * Holds a member's counters as int32_t values that start at 0, and walks them through one template
 * that pairs each with its key. A counter the visitor does not write stays 0, so an absent value
 * and a real zero look the same.
 */
#pragma once

#include <cstdint>

// A member's counters.
struct ATMyTotalModel {
    static constexpr const char* className = "ATMyTotalModel";

    int32_t followNum = 0;
    int32_t fansNum = 0;
    int32_t trendsNum = 0;
    int32_t collectNum = 0;
    int32_t favNum = 0;
    int32_t tagNum = 0;
    int32_t remindNum = 0;
    int32_t identifyNum = 0;
    int32_t forumNum = 0;
    int32_t goodsNum = 0;
    int32_t lightNum = 0;
    int32_t trendsFavNum = 0;
    int32_t postsFavNum = 0;
    int32_t newsFavNum = 0;
    int32_t wantNum = 0;
    int32_t possessNum = 0;
    int32_t labelGoodsNum = 0;
    int32_t clockInNum = 0;
    int32_t amount = 0;

    template <class Visitor> void fields(Visitor& v)
    {
        // The string is the key and the member its storage; a new counter needs a line here too,
        // or visitors never see it.
        v("followNum", followNum);
        v("fansNum", fansNum);
        v("trendsNum", trendsNum);
        v("collectNum", collectNum);
        v("favNum", favNum);
        v("tagNum", tagNum);
        v("remindNum", remindNum);
        v("identifyNum", identifyNum);
        v("forumNum", forumNum);
        v("goodsNum", goodsNum);
        v("lightNum", lightNum);
        v("trendsFavNum", trendsFavNum);
        v("postsFavNum", postsFavNum);
        v("newsFavNum", newsFavNum);
        v("wantNum", wantNum);
        v("possessNum", possessNum);
        v("labelGoodsNum", labelGoodsNum);
        v("clockInNum", clockInNum);
        v("amount", amount);
    }
};
