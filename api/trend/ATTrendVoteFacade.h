#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ATMethodFacade.h"

struct ATTrendVoteResult : ATResult<std::string> {
    static constexpr const char* className = "ATTrendVoteResult";
};

// POST /trend/vote: votes for an option of a trend's vote.
class ATTrendVoteFacade final : public ATMethodFacade {
public:
    ATTrendVoteFacade();
    void votevoteOptionId(int32_t voteOptionId, int32_t voteId, ATCompletion<ATTrendVoteResult> completion);
};
