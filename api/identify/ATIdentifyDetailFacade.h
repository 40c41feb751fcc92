/*
 * Declares the detail request, whose result wraps an ATIdentifyDetailModel and whose page is set
 * by limit and lastId.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/identify/ATIdentifyDetailModel.h"

struct ATIdentifyDetailResult : ATResult<ATIdentifyDetailModel> {
    static constexpr const char* className = "ATIdentifyDetailResult";
};

// GET /identify/detail: an identify request with a page of its replies.
class ATIdentifyDetailFacade final : public ATMethodFacade {
public:
    ATIdentifyDetailFacade();
    // Pass std::nullopt for lastId when there is no earlier page to continue from.
    void detaillimit(int32_t limit, int32_t identifyId, std::optional<std::string> lastId,
                     ATCompletion<ATIdentifyDetailResult> completion);
};
