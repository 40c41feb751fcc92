#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ATStickersModel;

// One sticker group of the photo editor.
struct ATStickersSortModel {
    static constexpr const char* className = "ATStickersSortModel";

    int32_t stickersSortId = 0;
    std::string title;
    int32_t orderBy = 0;
    std::string cover;
    std::vector<ATStickersModel> list;
    std::string guide;

    template <class Visitor> void fields(Visitor& v)
    {
        v("stickersSortId", stickersSortId);
        v("title", title);
        v("orderBy", orderBy);
        v("cover", cover);
        v("list", list);
        v("guide", guide);
    }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/trend/ATStickersModel.h"
