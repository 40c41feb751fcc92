#include "api/clockIn/ATClockInMyFacade.h"

#include "api/clockIn/ATClockInClasses.h"

ATClockInMyFacade::ATClockInMyFacade()
    : ATMethodFacade({Method::get, "/clockIn/my", groupResultClassName<ATClockInClasses, ATClockInMyResult>})
{}

void ATClockInMyFacade::myuserId(int32_t userId, std::optional<kit::Json> limit, std::optional<std::string> lastId,
                                 ATCompletion<ATClockInMyResult> completion)
{
    kit::Json params = kit::Json::object();
    params["userId"] = userId;
    setObject(params, "limit", limit);
    setObject(params, "lastId", lastId);
    call<ATClockInMyResult>(std::move(params), std::move(completion));
}
