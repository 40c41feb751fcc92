/*
 * Declares the reply request, whose result carries an ATSellReplyModel.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/ATMethodFacade.h"
#include "api/sell/ATSellReplyModel.h"

struct ATSellAddReplyResult : ATResult<ATSellReplyModel> {
    static constexpr const char* className = "ATSellAddReplyResult";
};

// POST /sell/addReply: replies to a release or to one of its replies.
class ATSellAddReplyFacade final : public ATMethodFacade {
public:
    ATSellAddReplyFacade();
    // images is a single optional string here, though ATSellReplyModel holds images as a vector.
    // The ids come in the order sellReplyId, sellId.
    void addReplysellReplyId(int32_t sellReplyId, int32_t sellId, std::optional<std::string> images,
                             std::optional<std::string> content, std::optional<std::vector<std::string>> atUserIds,
                             ATCompletion<ATSellAddReplyResult> completion);
};
