/*
 * Declares the paged request for official notices and its result type.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/notice/ATNoticeOfficialsListModel.h"

struct ATNoticeOfficialsResult : ATResult<ATNoticeOfficialsListModel> {
    static constexpr const char* className = "ATNoticeOfficialsResult";
};

// GET /notice/officials: one page of official notices.
class ATNoticeOfficialsFacade final : public ATMethodFacade {
public:
    ATNoticeOfficialsFacade();
    // lastId is an integer here but a string in the page model, so a caller that feeds it back
    // must convert it.
    void officialslimit(int32_t limit, int32_t lastId, ATCompletion<ATNoticeOfficialsResult> completion);
};
