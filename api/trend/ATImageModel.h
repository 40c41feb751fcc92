#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ATTagModel;

// One picture of a trend, post, reply, tag page or goods page, with its tags.
struct ATImageModel {
    static constexpr const char* className = "ATImageModel";

    int32_t trendImageId = 0;
    int32_t trendId = 0;
    std::string url;
    std::string originUrl;
    int32_t width = 0;
    int32_t height = 0;
    std::string byte;
    std::vector<ATTagModel> tagList;

    template <class Visitor> void fields(Visitor& v)
    {
        v("trendImageId", trendImageId);
        v("trendId", trendId);
        v("url", url);
        v("originUrl", originUrl);
        v("width", width);
        v("height", height);
        v("byte", byte);
        v("tagList", tagList);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/trend/ATTagModel.h"
