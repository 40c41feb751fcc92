/*
 * Lights one reply to an identify request, naming both the reply and the request it belongs to.
 */
#include "api/identify/ATIdentifyLightFacade.h"

#include "api/identify/ATIdentifyClasses.h"

ATIdentifyLightFacade::ATIdentifyLightFacade()
    : ATMethodFacade({Method::post, "/identify/light", groupResultClassName<ATIdentifyClasses, ATIdentifyLightResult>})
{}

// Lighting reply 12 of request 7 takes 12 first and 7 second; the reverse order compiles too.
void ATIdentifyLightFacade::lightidentifyReplyId(int32_t identifyReplyId, int32_t identifyId,
                                                 ATCompletion<ATIdentifyLightResult> completion)
{
    call<ATIdentifyLightResult>({{"identifyReplyId", identifyReplyId}, {"identifyId", identifyId}},
                                std::move(completion));
}
