#include "api/search/ATSearchBrandsFacade.h"

void ATSearchBrandsFacade::brandslimit(int32_t limit, int32_t page, int32_t type,
                                       std::optional<std::string> keyword,
                                       ATCompletion<ATSearchBrandsResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["page"] = page;
    params["type"] = type;
    setObject(params, "keyword", keyword);
    request<ATSearchBrandsResult>(Method::post, "/search/brands", std::move(params), std::move(completion));
}

void ATSearchBrandsFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/search/brands", std::move(params), resultClassName<ATSearchBrandsResult>(),
         std::move(completion));
}
