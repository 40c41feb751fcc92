#include "api/tag/ATTagListFacade.h"

#include "api/tag/ATTagClasses.h"

ATTagListFacade::ATTagListFacade()
    : ATMethodFacade({Method::get, "/tag/list", groupResultClassName<ATTagClasses, ATTagListResult>})
{}

void ATTagListFacade::listlimit(int32_t limit, int32_t userId, std::optional<std::string> lastId,
                                ATCompletion<ATTagListResult> completion)
{
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["userId"] = userId;
    setObject(params, "lastId", lastId);
    call<ATTagListResult>(std::move(params), std::move(completion));
}
