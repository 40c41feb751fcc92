#include "api/users/ATUsersTrendFacade.h"

ATUsersTrendFacade::ATUsersTrendFacade()
    : ATMethodFacade({Method::get, "/users/trend", resultClassName<ATUsersTrendResult>})
{}

void ATUsersTrendFacade::trendlimit(int32_t limit, int32_t userId, std::optional<std::string> lastId,
                                    ATCompletion<ATUsersTrendResult> completion)
{
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["userId"] = userId;
    setObject(params, "lastId", lastId);
    call<ATUsersTrendResult>(std::move(params), std::move(completion));
}
