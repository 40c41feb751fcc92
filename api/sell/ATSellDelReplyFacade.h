/*
 * Declares the delete request, whose result carries a plain string.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

// With std::string as payload, this result needs no model of its own in ATSellClasses.
struct ATSellDelReplyResult : ATResult<std::string> {
    static constexpr const char* className = "ATSellDelReplyResult";
};

// POST /sell/delReply: deletes a reply to a release.
class ATSellDelReplyFacade final : public ATMethodFacade {
public:
    ATSellDelReplyFacade();
    void delReplysellReplyId(int32_t sellReplyId, int32_t sellId, ATCompletion<ATSellDelReplyResult> completion);
};
