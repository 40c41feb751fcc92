#include "api/search/ATSearchIndexFacade.h"

#include "api/search/ATSearchClasses.h"

void ATSearchIndexFacade::indexlimit(int32_t limit, int32_t page, int32_t type,
                                     std::optional<std::string> keyword,
                                     ATCompletion<ATSearchIndexResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["page"] = page;
    params["type"] = type;
    setObject(params, "keyword", keyword);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATSearchIndexResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATSearchIndexFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATSearchClasses::registered(ATSearchIndexResult::className);
    send(Method::post, "/search/index", std::move(params), resultClass, std::move(completion));
}
