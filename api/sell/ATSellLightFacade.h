#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATSellLightResult : ATResult<std::string> {
    static constexpr const char* className = "ATSellLightResult";
};

// POST /sell/light: lights (likes) a reply to a release.
class ATSellLightFacade final : public ATMethodFacade {
public:
    ATSellLightFacade();
    void lightsellReplyId(int32_t sellReplyId, int32_t sellId, ATCompletion<ATSellLightResult> completion);
};
