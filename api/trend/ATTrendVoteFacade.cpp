#include "api/trend/ATTrendVoteFacade.h"

#include "api/trend/ATTrendClasses.h"

ATTrendVoteFacade::ATTrendVoteFacade()
    : ATMethodFacade({Method::post, "/trend/vote", groupResultClassName<ATTrendClasses, ATTrendVoteResult>})
{}

void ATTrendVoteFacade::votevoteOptionId(int32_t voteOptionId, int32_t voteId,
                                         ATCompletion<ATTrendVoteResult> completion)
{
    kit::Json params = kit::Json::object();
    params["voteOptionId"] = voteOptionId;
    params["voteId"] = voteId;
    call<ATTrendVoteResult>(std::move(params), std::move(completion));
}
