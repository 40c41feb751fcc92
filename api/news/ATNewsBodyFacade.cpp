#include "api/news/ATNewsBodyFacade.h"

#include "api/news/ATNewsClasses.h"

void ATNewsBodyFacade::bodylimit(int32_t limit, int32_t isWifi, int32_t newsId,
                                 std::optional<std::string> lastId, ATCompletion<ATNewsBodyResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["isWifi"] = isWifi;
    params["newsId"] = newsId;
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATNewsBodyResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATNewsBodyFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATNewsClasses::registered(ATNewsBodyResult::className);
    send(Method::get, "/news/body", std::move(params), resultClass, std::move(completion));
}
