#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ATStickersSortModel;

// The sticker groups of the photo editor.
struct ATStickersSortListModel {
    static constexpr const char* className = "ATStickersSortListModel";

    std::vector<ATStickersSortModel> list;

    template <class Visitor> void fields(Visitor& v) { v("list", list); }
};

// Element classes of the lists above, completed after this struct so that models listing each
// other (a trend's topics list trends) can include one another.
#include "api/trend/ATStickersSortModel.h"
