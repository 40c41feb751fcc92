#include "api/identify/ATIdentifyUnlockFacade.h"

#include "api/identify/ATIdentifyClasses.h"

ATIdentifyUnlockFacade::ATIdentifyUnlockFacade()
    : ATMethodFacade(
          {Method::post, "/identify/unlock", groupResultClassName<ATIdentifyClasses, ATIdentifyUnlockResult>})
{}

void ATIdentifyUnlockFacade::unlockidentifyId(int32_t identifyId, ATCompletion<ATIdentifyUnlockResult> completion)
{
    kit::Json params = kit::Json::object();
    params["identifyId"] = identifyId;
    call<ATIdentifyUnlockResult>(std::move(params), std::move(completion));
}
