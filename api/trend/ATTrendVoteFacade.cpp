/*
 * Posts a vote, naming both the chosen option and the vote it belongs to.
 */
#include "api/trend/ATTrendVoteFacade.h"

#include "api/trend/ATTrendClasses.h"

ATTrendVoteFacade::ATTrendVoteFacade()
    : ATMethodFacade({Method::post, "/trend/vote", groupResultClassName<ATTrendClasses, ATTrendVoteResult>})
{}

void ATTrendVoteFacade::votevoteOptionId(int32_t voteOptionId, int32_t voteId,
                                         ATCompletion<ATTrendVoteResult> completion)
{
    // The two ids are those held by ATVoteOptionModel and ATVoteModel.
    call<ATTrendVoteResult>({{"voteOptionId", voteOptionId}, {"voteId", voteId}}, std::move(completion));
}
