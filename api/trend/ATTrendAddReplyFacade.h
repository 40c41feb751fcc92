/*
 * Declares the reply call, whose result is an ATResult over ATTrendReplyModel.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/ATMethodFacade.h"
#include "api/trend/ATTrendReplyModel.h"

struct ATTrendAddReplyResult : ATResult<ATTrendReplyModel> {
    static constexpr const char* className = "ATTrendAddReplyResult";
};

// POST /trend/addReply: replies to a trend or to one of its replies.
class ATTrendAddReplyFacade final : public ATMethodFacade {
public:
    ATTrendAddReplyFacade();
    // `trendReplyId` comes before `trendId`, the reverse of going from trend to reply; both are
    // int32_t, so the compiler does not notice swapped ids.
    void addReplytrendReplyId(int32_t trendReplyId, int32_t trendId, std::optional<std::string> images,
                              std::optional<std::string> content, std::optional<std::vector<std::string>> atUserIds,
                              ATCompletion<ATTrendAddReplyResult> completion);
};
