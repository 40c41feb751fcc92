/*
 * Binds the request for one member's clock-ins to its path and result class, and sends it.
 */
#include "api/clockIn/ATClockInMyFacade.h"

#include "api/clockIn/ATClockInClasses.h"

ATClockInMyFacade::ATClockInMyFacade()
    : ATMethodFacade({Method::get, "/clockIn/my", groupResultClassName<ATClockInClasses, ATClockInMyResult>})
{}

void ATClockInMyFacade::myuserId(int32_t userId, std::optional<kit::Json> limit, std::optional<std::string> lastId,
                                 ATCompletion<ATClockInMyResult> completion)
{
    // The member is named by userId in the base parameters; nothing here falls back to the
    // logged-in one.
    call<ATClockInMyResult>(withObjects({{"userId", userId}}, "limit", limit, "lastId", lastId), std::move(completion));
}
