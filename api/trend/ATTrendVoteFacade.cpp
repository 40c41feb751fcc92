#include "api/trend/ATTrendVoteFacade.h"

void ATTrendVoteFacade::votevoteOptionId(int32_t voteOptionId, int32_t voteId,
                                         ATCompletion<ATTrendVoteResult> completion) {
    kit::Json params = kit::Json::object();
    params["voteOptionId"] = voteOptionId;
    params["voteId"] = voteId;
    request<ATTrendVoteResult>(Method::post, "/trend/vote", std::move(params), std::move(completion));
}

void ATTrendVoteFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/trend/vote", std::move(params), resultClassName<ATTrendVoteResult>(),
         std::move(completion));
}
