/*
 * Declares the reply deletion request and the result type that its completion is given.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

// The payload is a plain string, so this result needs no model class.
struct ATIdentifyDelReplyResult : ATResult<std::string> {
    static constexpr const char* className = "ATIdentifyDelReplyResult";
};

// POST /identify/delReply: deletes a reply to an identify request.
class ATIdentifyDelReplyFacade final : public ATMethodFacade {
public:
    ATIdentifyDelReplyFacade();
    void delReplyidentifyReplyId(int32_t identifyReplyId, int32_t identifyId,
                                 ATCompletion<ATIdentifyDelReplyResult> completion);
};
