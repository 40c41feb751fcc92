#include "api/news/ATNewsSearchFacade.h"

void ATNewsSearchFacade::searchlimit(int32_t limit, int32_t page, int32_t type,
                                     std::optional<std::string> keyword,
                                     ATCompletion<ATNewsSearchResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["page"] = page;
    params["type"] = type;
    setObject(params, "keyword", keyword);
    request<ATNewsSearchResult>(Method::post, "/news/search", std::move(params), std::move(completion));
}

void ATNewsSearchFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/news/search", std::move(params), resultClassName<ATNewsSearchResult>(),
         std::move(completion));
}
