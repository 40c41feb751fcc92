/*
 * Binds the quick check-in list request to its path and result class, and sends it for one
 * clock-in.
 */
#include "api/clockIn/ATClockInFasterListFacade.h"

#include "api/clockIn/ATClockInClasses.h"

// The class name function is handed over uncalled, so this expression itself registers nothing.
ATClockInFasterListFacade::ATClockInFasterListFacade()
    : ATMethodFacade(
          {Method::get, "/clockIn/fasterList", groupResultClassName<ATClockInClasses, ATClockInFasterListResult>})
{}

void ATClockInFasterListFacade::fasterListclockInId(int32_t clockInId, std::optional<kit::Json> limit,
                                                    std::optional<std::string> lastId,
                                                    ATCompletion<ATClockInFasterListResult> completion)
{
    // Takes the same parameters as the detail request, so the two differ in path and result type.
    call<ATClockInFasterListResult>(withObjects({{"clockInId", clockInId}}, "limit", limit, "lastId", lastId),
                                    std::move(completion));
}
