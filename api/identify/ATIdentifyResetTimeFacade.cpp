/*
 * Sends the reminder for one identify request, which needs no more than its id.
 */
#include "api/identify/ATIdentifyResetTimeFacade.h"

#include "api/identify/ATIdentifyClasses.h"

ATIdentifyResetTimeFacade::ATIdentifyResetTimeFacade()
    : ATMethodFacade(
          {Method::post, "/identify/resetTime", groupResultClassName<ATIdentifyClasses, ATIdentifyResetTimeResult>})
{}

void ATIdentifyResetTimeFacade::resetTimeidentifyId(int32_t identifyId,
                                                    ATCompletion<ATIdentifyResetTimeResult> completion)
{
    // completion is taken by value and moved on here, so it must not be used after this call.
    call<ATIdentifyResetTimeResult>({{"identifyId", identifyId}}, std::move(completion));
}
