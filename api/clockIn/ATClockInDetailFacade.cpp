#include "api/clockIn/ATClockInDetailFacade.h"

#include "api/clockIn/ATClockInClasses.h"

ATClockInDetailFacade::ATClockInDetailFacade()
    : ATMethodFacade({Method::get, "/clockIn/detail", groupResultClassName<ATClockInClasses, ATClockInDetailResult>})
{}

void ATClockInDetailFacade::detailclockInId(int32_t clockInId, std::optional<kit::Json> limit,
                                            std::optional<std::string> lastId,
                                            ATCompletion<ATClockInDetailResult> completion)
{
    kit::Json params = kit::Json::object();
    params["clockInId"] = clockInId;
    setObject(params, "limit", limit);
    setObject(params, "lastId", lastId);
    call<ATClockInDetailResult>(std::move(params), std::move(completion));
}
