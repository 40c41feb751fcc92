#include "api/forum/ATForumSearchFacade.h"

void ATForumSearchFacade::searchlimit(int32_t limit, int32_t page, int32_t type,
                                      std::optional<std::string> keyword,
                                      ATCompletion<ATForumSearchResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["page"] = page;
    params["type"] = type;
    setObject(params, "keyword", keyword);
    request<ATForumSearchResult>(Method::post, "/forum/search", std::move(params), std::move(completion));
}

void ATForumSearchFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/forum/search", std::move(params), resultClassName<ATForumSearchResult>(),
         std::move(completion));
}
