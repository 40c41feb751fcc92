#include "api/news/ATNewsSearchFacade.h"

#include "api/news/ATNewsClasses.h"

void ATNewsSearchFacade::searchlimit(int32_t limit, int32_t page, int32_t type,
                                     std::optional<std::string> keyword,
                                     ATCompletion<ATNewsSearchResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["page"] = page;
    params["type"] = type;
    setObject(params, "keyword", keyword);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATNewsSearchResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATNewsSearchFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATNewsClasses::registered(ATNewsSearchResult::className);
    send(Method::post, "/news/search", std::move(params), resultClass, std::move(completion));
}
