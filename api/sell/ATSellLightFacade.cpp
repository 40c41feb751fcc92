/*
 * Posts a like for one reply to /sell/light.
 */
#include "api/sell/ATSellLightFacade.h"

#include "api/sell/ATSellClasses.h"

ATSellLightFacade::ATSellLightFacade()
    : ATMethodFacade({Method::post, "/sell/light", groupResultClassName<ATSellClasses, ATSellLightResult>})
{}

void ATSellLightFacade::lightsellReplyId(int32_t sellReplyId, int32_t sellId,
                                         ATCompletion<ATSellLightResult> completion)
{
    // Sends the same two keys as ATSellDelReplyFacade; only the path and the result class tell the
    // requests apart.
    call<ATSellLightResult>({{"sellReplyId", sellReplyId}, {"sellId", sellId}}, std::move(completion));
}
