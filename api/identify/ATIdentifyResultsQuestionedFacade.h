/*
 * Declares the request that questions a verdict and has a string payload in its result.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATIdentifyResultsQuestionedResult : ATResult<std::string> {
    static constexpr const char* className = "ATIdentifyResultsQuestionedResult";
};

// POST /identify/resultsQuestioned: questions a verdict with the chosen reason.
class ATIdentifyResultsQuestionedFacade final : public ATMethodFacade {
public:
    ATIdentifyResultsQuestionedFacade();
    // question is an optional string, so the int32_t verdict codes 1 to 4 of the reply request do
    // not fit it.
    void resultsQuestionedidentifyId(int32_t identifyId, std::optional<std::string> question,
                                     ATCompletion<ATIdentifyResultsQuestionedResult> completion);
};
