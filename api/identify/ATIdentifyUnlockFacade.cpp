/*
 * Releases one opened identify request by its id.
 */
#include "api/identify/ATIdentifyUnlockFacade.h"

#include "api/identify/ATIdentifyClasses.h"

ATIdentifyUnlockFacade::ATIdentifyUnlockFacade()
    : ATMethodFacade(
          {Method::post, "/identify/unlock", groupResultClassName<ATIdentifyClasses, ATIdentifyUnlockResult>})
{}

void ATIdentifyUnlockFacade::unlockidentifyId(int32_t identifyId, ATCompletion<ATIdentifyUnlockResult> completion)
{
    // identifyId is the only parameter, so the call itself does not state which expert lets go.
    call<ATIdentifyUnlockResult>({{"identifyId", identifyId}}, std::move(completion));
}
