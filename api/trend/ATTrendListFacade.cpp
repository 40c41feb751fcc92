#include "api/trend/ATTrendListFacade.h"

void ATTrendListFacade::listlimit(int32_t limit, std::optional<std::string> maxId,
                                  std::optional<std::string> lastId,
                                  ATCompletion<ATTrendListResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    setObject(params, "maxId", maxId);
    setObject(params, "lastId", lastId);
    request<ATTrendListResult>(Method::get, "/trend/list", std::move(params), std::move(completion));
}

void ATTrendListFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/trend/list", std::move(params), resultClassName<ATTrendListResult>(),
         std::move(completion));
}
