#include "api/news/ATNewsListFacade.h"

#include "api/news/ATNewsClasses.h"

void ATNewsListFacade::listlimit(int32_t limit, int32_t newsTitleId, std::optional<std::string> lastId,
                                 ATCompletion<ATNewsListResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["newsTitleId"] = newsTitleId;
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATNewsListResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATNewsListFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATNewsClasses::registered(ATNewsListResult::className);
    send(Method::get, "/news/list", std::move(params), resultClass, std::move(completion));
}
