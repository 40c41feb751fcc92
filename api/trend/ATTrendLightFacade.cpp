#include "api/trend/ATTrendLightFacade.h"

#include "api/trend/ATTrendClasses.h"

void ATTrendLightFacade::lighttrendReplyId(int32_t trendReplyId, int32_t trendId,
                                           ATCompletion<ATTrendLightResult> completion) {
    kit::Json params = kit::Json::object();
    params["trendReplyId"] = trendReplyId;
    params["trendId"] = trendId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATTrendLightResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATTrendLightFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATTrendClasses::registered(ATTrendLightResult::className);
    send(Method::post, "/trend/light", std::move(params), resultClass, std::move(completion));
}
