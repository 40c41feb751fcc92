/*
 * Declares the news reply request, whose result carries an ATNewsReplyModel.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/ATMethodFacade.h"
#include "api/news/ATNewsReplyModel.h"

struct ATNewsAddReplyResult : ATResult<ATNewsReplyModel> {
    static constexpr const char* className = "ATNewsAddReplyResult";
};

// POST /news/addReply: replies to an article or to one of its replies.
class ATNewsAddReplyFacade final : public ATMethodFacade {
public:
    ATNewsAddReplyFacade();
    // newsReplyId is not optional, so a reply to the article itself has to give a number there
    // too.
    void addReplynewsReplyId(int32_t newsReplyId, int32_t newsId, std::optional<std::string> images,
                             std::optional<std::string> content, std::optional<std::vector<std::string>> atUserIds,
                             ATCompletion<ATNewsAddReplyResult> completion);
};
