/*
 * Declares the deletion of a news reply, with a string as the payload.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATNewsDelReplyResult : ATResult<std::string> {
    static constexpr const char* className = "ATNewsDelReplyResult";
};

// POST /news/delReply: deletes a reply to an article.
class ATNewsDelReplyFacade final : public ATMethodFacade {
public:
    ATNewsDelReplyFacade();
    // Both ids share one type; newsReplyId goes first.
    void delReplynewsReplyId(int32_t newsReplyId, int32_t newsId, ATCompletion<ATNewsDelReplyResult> completion);
};
