/*
 * Declares the request shared by replies and verdicts; its result carries an ATIdentifyReplyModel.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/ATMethodFacade.h"
#include "api/identify/ATIdentifyReplyModel.h"

struct ATIdentifyReplyResult : ATResult<ATIdentifyReplyModel> {
    static constexpr const char* className = "ATIdentifyReplyResult";
};

// POST /identify/reply: replies to an identify request, or gives a verdict (question 1 to 4).
class ATIdentifyReplyFacade final : public ATMethodFacade {
public:
    ATIdentifyReplyFacade();
    // report is a list of strings here, while ATIdentifyReplyModel holds ATReportDetailModel
    // entries, so a report taken from a reply cannot be passed back unchanged.
    void replyquestion(int32_t question, int32_t identifyReplyId, int32_t identifyId, std::optional<std::string> images,
                       std::optional<std::string> content, std::optional<std::vector<std::string>> report,
                       std::optional<std::vector<std::string>> atUserIds,
                       ATCompletion<ATIdentifyReplyResult> completion);
};
