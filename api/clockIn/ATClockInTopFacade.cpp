#include "api/clockIn/ATClockInTopFacade.h"

#include "api/clockIn/ATClockInClasses.h"

ATClockInTopFacade::ATClockInTopFacade()
    : ATMethodFacade({Method::get, "/clockIn/top", groupResultClassName<ATClockInClasses, ATClockInTopResult>})
{}

void ATClockInTopFacade::toptype(int32_t type, int32_t clockInId, std::optional<kit::Json> limit,
                                 std::optional<std::string> lastId, ATCompletion<ATClockInTopResult> completion)
{
    kit::Json params = kit::Json::object();
    params["type"] = type;
    params["clockInId"] = clockInId;
    setObject(params, "limit", limit);
    setObject(params, "lastId", lastId);
    call<ATClockInTopResult>(std::move(params), std::move(completion));
}
