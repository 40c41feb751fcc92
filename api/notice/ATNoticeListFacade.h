/*
 * Declares the counter request and its result type; the counters come back together in one model
 * instead of a page.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/notice/ATNoticeListModel.h"

struct ATNoticeListResult : ATResult<ATNoticeListModel> {
    static constexpr const char* className = "ATNoticeListResult";
};

// GET /notice/list: the unread counters; registers the push token.
class ATNoticeListFacade final : public ATMethodFacade {
public:
    ATNoticeListFacade();
    // Either token may be left empty, which lets a caller ask for the counters without having one.
    void listiosPushToken(std::optional<std::string> iosPushToken, std::optional<std::string> pushToken,
                          ATCompletion<ATNoticeListResult> completion);
};
