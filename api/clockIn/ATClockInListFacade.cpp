#include "api/clockIn/ATClockInListFacade.h"

#include "api/clockIn/ATClockInClasses.h"

ATClockInListFacade::ATClockInListFacade()
    : ATMethodFacade({Method::get, "/clockIn/list", groupResultClassName<ATClockInClasses, ATClockInListResult>})
{}

void ATClockInListFacade::listlimit(std::optional<kit::Json> limit, std::optional<std::string> lastId,
                                    ATCompletion<ATClockInListResult> completion)
{
    kit::Json params = kit::Json::object();
    setObject(params, "limit", limit);
    setObject(params, "lastId", lastId);
    call<ATClockInListResult>(std::move(params), std::move(completion));
}
