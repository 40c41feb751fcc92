#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATIdentifyGuideResult : ATResult<std::string> {
    static constexpr const char* className = "ATIdentifyGuideResult";
};

// POST /identify/guide: tells the server that the asker shared the request.
class ATIdentifyGuideFacade final : public ATMethodFacade {
public:
    ATIdentifyGuideFacade();
    void guideisShare(int32_t isShare, int32_t identifyId, ATCompletion<ATIdentifyGuideResult> completion);
};
