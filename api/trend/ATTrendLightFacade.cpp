/*
 * Posts a like for one reply, sending the reply's id together with a trend id.
 */
#include "api/trend/ATTrendLightFacade.h"

#include "api/trend/ATTrendClasses.h"

ATTrendLightFacade::ATTrendLightFacade()
    : ATMethodFacade({Method::post, "/trend/light", groupResultClassName<ATTrendClasses, ATTrendLightResult>})
{}

void ATTrendLightFacade::lighttrendReplyId(int32_t trendReplyId, int32_t trendId,
                                           ATCompletion<ATTrendLightResult> completion)
{
    // The reply id comes first in the signature; both are int32_t, so a swap compiles.
    call<ATTrendLightResult>({{"trendReplyId", trendReplyId}, {"trendId", trendId}}, std::move(completion));
}
