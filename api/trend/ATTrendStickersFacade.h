/*
 * Pairs the sticker request with an ATStickersSortListModel answer; the completion is its sole
 * argument, so a caller has no paging or filter to choose.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/trend/ATStickersSortListModel.h"

struct ATTrendStickersResult : ATResult<ATStickersSortListModel> {
    static constexpr const char* className = "ATTrendStickersResult";
};

// GET /trend/stickers: the sticker groups of the photo editor.
class ATTrendStickersFacade final : public ATMethodFacade {
public:
    ATTrendStickersFacade();
    void stickersCompletion(ATCompletion<ATTrendStickersResult> completion);
};
