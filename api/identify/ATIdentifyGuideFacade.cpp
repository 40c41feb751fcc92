/*
 * Sends isShare for one identify request; the route is fixed in the constructor and the values are
 * given with each call.
 */
#include "api/identify/ATIdentifyGuideFacade.h"

#include "api/identify/ATIdentifyClasses.h"

ATIdentifyGuideFacade::ATIdentifyGuideFacade()
    : ATMethodFacade({Method::post, "/identify/guide", groupResultClassName<ATIdentifyClasses, ATIdentifyGuideResult>})
{}

void ATIdentifyGuideFacade::guideisShare(int32_t isShare, int32_t identifyId,
                                         ATCompletion<ATIdentifyGuideResult> completion)
{
    // isShare goes in as a number, not as a boolean.
    call<ATIdentifyGuideResult>({{"isShare", isShare}, {"identifyId", identifyId}}, std::move(completion));
}
