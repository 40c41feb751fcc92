/*
 * Pairs a paged reply request with the result type its completion receives, whose payload is the
 * reply page model.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/news/ATNewsReplyListModel.h"

struct ATNewsReplyListResult : ATResult<ATNewsReplyListModel> {
    static constexpr const char* className = "ATNewsReplyListResult";
};

// GET /news/replyList: one page of an article's replies.
class ATNewsReplyListFacade final : public ATMethodFacade {
public:
    ATNewsReplyListFacade();
    // lastId has the same string type as the page model's lastId, so it needs no conversion.
    void replyListlimit(int32_t limit, int32_t newsId, std::optional<std::string> lastId,
                        ATCompletion<ATNewsReplyListResult> completion);
};
