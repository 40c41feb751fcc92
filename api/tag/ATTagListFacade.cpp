#include "api/tag/ATTagListFacade.h"

void ATTagListFacade::listlimit(int32_t limit, int32_t userId, std::optional<std::string> lastId,
                                ATCompletion<ATTagListResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["userId"] = userId;
    setObject(params, "lastId", lastId);
    request<ATTagListResult>(Method::get, "/tag/list", std::move(params), std::move(completion));
}

void ATTagListFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/tag/list", std::move(params), resultClassName<ATTagListResult>(),
         std::move(completion));
}
