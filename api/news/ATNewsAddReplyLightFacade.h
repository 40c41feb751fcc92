/*
 * Declares the like request for a news reply and its result.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

// Holds a string rather than an ATNewsReplyModel, so no typed reply comes back with the like.
struct ATNewsAddReplyLightResult : ATResult<std::string> {
    static constexpr const char* className = "ATNewsAddReplyLightResult";
};

// POST /news/addReplyLight: likes a reply to an article.
class ATNewsAddReplyLightFacade final : public ATMethodFacade {
public:
    ATNewsAddReplyLightFacade();
    void addReplyLightnewsReplyId(int32_t newsReplyId, int32_t newsId,
                                  ATCompletion<ATNewsAddReplyLightResult> completion);
};
