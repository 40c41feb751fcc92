#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATIdentifyLightResult : ATResult<std::string> {
    static constexpr const char* className = "ATIdentifyLightResult";
};

// POST /identify/light: lights (likes) a reply to an identify request.
class ATIdentifyLightFacade final : public ATMethodFacade {
public:
    ATIdentifyLightFacade();
    void lightidentifyReplyId(int32_t identifyReplyId, int32_t identifyId,
                              ATCompletion<ATIdentifyLightResult> completion);
};
