#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ATImageModel;
struct ATGoodsModel;

// One news article.
struct ATNewsModel {
    static constexpr const char* className = "ATNewsModel";

    int32_t newsId = 0;
    std::string title;
    std::string formatTime;
    std::string desc;
    std::vector<ATImageModel> images;
    int32_t readCount = 0;
    int32_t replyCount = 0;
    int32_t type = 0;
    std::string cate;
    std::string source;
    std::string content;
    double height = 0; // row height measured by list screens; the server does not send it
    std::string viaTitle;
    std::string viaUrl;
    std::vector<ATGoodsModel> goods;
    std::string cover;
    int32_t isAd = 0;
    int32_t isCollect = 0;
    int32_t collectCount = 0;

    template <class Visitor> void fields(Visitor& v)
    {
        v("newsId", newsId);
        v("title", title);
        v("formatTime", formatTime);
        v("desc", desc);
        v("images", images);
        v("readCount", readCount);
        v("replyCount", replyCount);
        v("type", type);
        v("cate", cate);
        v("source", source);
        v("content", content);
        v("height", height);
        v("viaTitle", viaTitle);
        v("viaUrl", viaUrl);
        v("goods", goods);
        v("cover", cover);
        v("isAd", isAd);
        v("isCollect", isCollect);
        v("collectCount", collectCount);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/goods/ATGoodsModel.h"
#include "api/trend/ATImageModel.h"
