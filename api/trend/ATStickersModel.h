/*
 * Describes one sticker as plain values; its `stickersSortId` has the same name as the id of
 * ATStickersSortModel, whose `list` holds these stickers.
 */
#pragma once

#include <cstdint>
#include <string>

// One sticker.
struct ATStickersModel {
    static constexpr const char* className = "ATStickersModel";

    int32_t stickersId = 0;
    std::string url;
    int32_t stickersSortId = 0;
    int32_t orderBy = 0;

    template <class Visitor> void fields(Visitor& v)
    {
        v("stickersId", stickersId);
        v("url", url);
        v("stickersSortId", stickersSortId);
        v("orderBy", orderBy);
    }
};
