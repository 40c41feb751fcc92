/*
 * Binds the clock-in detail request to its path and result class, and sends it with the caller's
 * paging values.
 */
#include "api/clockIn/ATClockInDetailFacade.h"

#include "api/clockIn/ATClockInClasses.h"

ATClockInDetailFacade::ATClockInDetailFacade()
    : ATMethodFacade({Method::get, "/clockIn/detail", groupResultClassName<ATClockInClasses, ATClockInDetailResult>})
{}

void ATClockInDetailFacade::detailclockInId(int32_t clockInId, std::optional<kit::Json> limit,
                                            std::optional<std::string> lastId,
                                            ATCompletion<ATClockInDetailResult> completion)
{
    // clockInId is a plain value and is part of the base parameters, while limit and lastId reach
    // withObjects as optionals paired with their keys.
    call<ATClockInDetailResult>(withObjects({{"clockInId", clockInId}}, "limit", limit, "lastId", lastId),
                                std::move(completion));
}
