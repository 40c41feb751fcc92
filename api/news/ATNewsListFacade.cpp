#include "api/news/ATNewsListFacade.h"

void ATNewsListFacade::listlimit(int32_t limit, int32_t newsTitleId, std::optional<std::string> lastId,
                                 ATCompletion<ATNewsListResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["newsTitleId"] = newsTitleId;
    setObject(params, "lastId", lastId);
    request<ATNewsListResult>(Method::get, "/news/list", std::move(params), std::move(completion));
}

void ATNewsListFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/news/list", std::move(params), resultClassName<ATNewsListResult>(),
         std::move(completion));
}
