/*
 * Declares the facade that files an accusation; its result carries plain text as data, and content
 * and unionId may be absent, unlike the three numbers.
 */
#pragma once

#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATClientAccuseResult : ATResult<std::string> {
    static constexpr const char* className = "ATClientAccuseResult";
};

// POST /client/accuse
class ATClientAccuseFacade final : public ATMethodFacade {
public:
    ATClientAccuseFacade();
    void accusereplyId(int32_t replyId, int32_t type, int32_t accuseId, std::optional<std::string> content,
                       std::optional<std::string> unionId, ATCompletion<ATClientAccuseResult> completion);
};
