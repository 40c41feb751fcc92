/*
 * Declares the request for the member's own list, with ATMyIdentifyModel as the payload of its
 * result.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"
#include "api/users/ATMyIdentifyModel.h"

struct ATIdentifyMyResult : ATResult<ATMyIdentifyModel> {
    static constexpr const char* className = "ATIdentifyMyResult";
};

// GET /identify/my: one page of the member's identify requests.
class ATIdentifyMyFacade final : public ATMethodFacade {
public:
    ATIdentifyMyFacade();
    // lastId has no default, so a caller without one passes std::nullopt.
    void mylimit(int32_t limit, std::optional<std::string> lastId, ATCompletion<ATIdentifyMyResult> completion);
};
