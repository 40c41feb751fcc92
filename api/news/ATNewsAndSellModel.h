#pragma once

#include <cstdint>
#include <string>

#include "api/news/ATNewsModel.h"
#include "api/sell/ATSellModel.h"

// One row of a news list: `type` 0 an article in `news`, 1 a release in `sell`.
struct ATNewsAndSellModel {
    static constexpr const char* className = "ATNewsAndSellModel";

    int32_t type = 0;
    ATNewsModel news;
    ATSellModel sell;

    template <class Visitor> void fields(Visitor& v)
    {
        v("type", type);
        v("news", news);
        v("sell", sell);
    }
};
