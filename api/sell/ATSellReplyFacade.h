/*
 * Declares the reply list request, whose result carries an ATSellReplyListModel.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/sell/ATSellReplyListModel.h"

struct ATSellReplyResult : ATResult<ATSellReplyListModel> {
    static constexpr const char* className = "ATSellReplyResult";
};

// GET /sell/reply: one page of a release's replies.
class ATSellReplyFacade final : public ATMethodFacade {
public:
    ATSellReplyFacade();
    // Pass std::nullopt as lastId to ask without one; limit and sellId must always be given.
    void replylimit(int32_t limit, int32_t sellId, std::optional<std::string> lastId,
                    ATCompletion<ATSellReplyResult> completion);
};
