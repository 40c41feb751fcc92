#include "api/forum/ATForumSearchFacade.h"

#include "api/forum/ATForumClasses.h"

void ATForumSearchFacade::searchlimit(int32_t limit, int32_t page, int32_t type,
                                      std::optional<std::string> keyword,
                                      ATCompletion<ATForumSearchResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["page"] = page;
    params["type"] = type;
    setObject(params, "keyword", keyword);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATForumSearchResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATForumSearchFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATForumClasses::registered(ATForumSearchResult::className);
    send(Method::post, "/forum/search", std::move(params), resultClass, std::move(completion));
}
