#include "api/clockIn/ATClockInFasterListFacade.h"

#include "api/clockIn/ATClockInClasses.h"

ATClockInFasterListFacade::ATClockInFasterListFacade()
    : ATMethodFacade(
          {Method::get, "/clockIn/fasterList", groupResultClassName<ATClockInClasses, ATClockInFasterListResult>})
{}

void ATClockInFasterListFacade::fasterListclockInId(int32_t clockInId, std::optional<kit::Json> limit,
                                                    std::optional<std::string> lastId,
                                                    ATCompletion<ATClockInFasterListResult> completion)
{
    kit::Json params = kit::Json::object();
    params["clockInId"] = clockInId;
    setObject(params, "limit", limit);
    setObject(params, "lastId", lastId);
    call<ATClockInFasterListResult>(std::move(params), std::move(completion));
}
