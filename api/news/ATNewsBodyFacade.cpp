#include "api/news/ATNewsBodyFacade.h"

void ATNewsBodyFacade::bodylimit(int32_t limit, int32_t isWifi, int32_t newsId,
                                 std::optional<std::string> lastId, ATCompletion<ATNewsBodyResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["isWifi"] = isWifi;
    params["newsId"] = newsId;
    setObject(params, "lastId", lastId);
    request<ATNewsBodyResult>(Method::get, "/news/body", std::move(params), std::move(completion));
}

void ATNewsBodyFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/news/body", std::move(params), resultClassName<ATNewsBodyResult>(),
         std::move(completion));
}
