/*
 * Binds the clock-in list request to its path and result class, and sends it with optional paging
 * values.
 */
#include "api/clockIn/ATClockInListFacade.h"

#include "api/clockIn/ATClockInClasses.h"

ATClockInListFacade::ATClockInListFacade()
    : ATMethodFacade({Method::get, "/clockIn/list", groupResultClassName<ATClockInClasses, ATClockInListResult>})
{}

void ATClockInListFacade::listlimit(std::optional<kit::Json> limit, std::optional<std::string> lastId,
                                    ATCompletion<ATClockInListResult> completion)
{
    // No parameter is required here, so the base is an explicitly empty JSON object.
    call<ATClockInListResult>(withObjects(kit::Json::object(), "limit", limit, "lastId", lastId),
                              std::move(completion));
}
