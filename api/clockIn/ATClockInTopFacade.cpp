/*
 * Binds the ranking request to its path and result class, and sends it for one clock-in and
 * ranking type.
 */
#include "api/clockIn/ATClockInTopFacade.h"

#include "api/clockIn/ATClockInClasses.h"

ATClockInTopFacade::ATClockInTopFacade()
    : ATMethodFacade({Method::get, "/clockIn/top", groupResultClassName<ATClockInClasses, ATClockInTopResult>})
{}

void ATClockInTopFacade::toptype(int32_t type, int32_t clockInId, std::optional<kit::Json> limit,
                                 std::optional<std::string> lastId, ATCompletion<ATClockInTopResult> completion)
{
    // type is passed on unchecked, so a value of 0 is sent as 0 and not dropped.
    call<ATClockInTopResult>(withObjects({{"type", type}, {"clockInId", clockInId}}, "limit", limit, "lastId", lastId),
                             std::move(completion));
}
