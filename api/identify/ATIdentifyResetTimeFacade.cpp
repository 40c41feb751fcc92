#include "api/identify/ATIdentifyResetTimeFacade.h"

#include "api/identify/ATIdentifyClasses.h"

ATIdentifyResetTimeFacade::ATIdentifyResetTimeFacade()
    : ATMethodFacade(
          {Method::post, "/identify/resetTime", groupResultClassName<ATIdentifyClasses, ATIdentifyResetTimeResult>})
{}

void ATIdentifyResetTimeFacade::resetTimeidentifyId(int32_t identifyId,
                                                    ATCompletion<ATIdentifyResetTimeResult> completion)
{
    kit::Json params = kit::Json::object();
    params["identifyId"] = identifyId;
    call<ATIdentifyResetTimeResult>(std::move(params), std::move(completion));
}
