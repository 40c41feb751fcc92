#include "api/trend/ATTrendDelFacade.h"

#include "api/trend/ATTrendClasses.h"

void ATTrendDelFacade::deltrendId(int32_t trendId, ATCompletion<ATTrendDelResult> completion) {
    kit::Json params = kit::Json::object();
    params["trendId"] = trendId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATTrendDelResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATTrendDelFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATTrendClasses::registered(ATTrendDelResult::className);
    send(Method::get, "/trend/del", std::move(params), resultClass, std::move(completion));
}
