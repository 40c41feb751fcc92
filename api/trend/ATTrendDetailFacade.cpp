#include "api/trend/ATTrendDetailFacade.h"

#include "api/trend/ATTrendClasses.h"

void ATTrendDetailFacade::detaillimit(int32_t limit, int32_t trendId, std::optional<std::string> lastId,
                                      ATCompletion<ATTrendDetailResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["trendId"] = trendId;
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATTrendDetailResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATTrendDetailFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATTrendClasses::registered(ATTrendDetailResult::className);
    send(Method::get, "/trend/detail", std::move(params), resultClass, std::move(completion));
}
