#include "api/users/ATUsersTrendFacade.h"

void ATUsersTrendFacade::trendlimit(int32_t limit, int32_t userId, std::optional<std::string> lastId,
                                    ATCompletion<ATUsersTrendResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["userId"] = userId;
    setObject(params, "lastId", lastId);
    request<ATUsersTrendResult>(Method::get, "/users/trend", std::move(params), std::move(completion));
}

void ATUsersTrendFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/users/trend", std::move(params), resultClassName<ATUsersTrendResult>(), std::move(completion));
}
