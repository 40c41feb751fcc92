#include "api/search/ATSearchIndexFacade.h"

void ATSearchIndexFacade::indexlimit(int32_t limit, int32_t page, int32_t type,
                                     std::optional<std::string> keyword,
                                     ATCompletion<ATSearchIndexResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["page"] = page;
    params["type"] = type;
    setObject(params, "keyword", keyword);
    request<ATSearchIndexResult>(Method::post, "/search/index", std::move(params), std::move(completion));
}

void ATSearchIndexFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/search/index", std::move(params), resultClassName<ATSearchIndexResult>(),
         std::move(completion));
}
