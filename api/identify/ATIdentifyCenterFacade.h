/*
 * Declares the identify home request and its page type.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/identify/ATIdentifyCenterModel.h"

struct ATIdentifyCenterResult : ATResult<ATIdentifyCenterModel> {
    static constexpr const char* className = "ATIdentifyCenterResult";
};

// GET /identify/center: one page of the identify home (question: the filter).
class ATIdentifyCenterFacade final : public ATMethodFacade {
public:
    ATIdentifyCenterFacade();
    // question comes before limit, whereas the goods list calls take limit first; both are
    // int32_t, so a mix-up changes the filter and page size silently.
    void centerquestion(int32_t question, int32_t limit, std::optional<std::string> lastId,
                        ATCompletion<ATIdentifyCenterResult> completion);
};
