#include "api/sell/ATSellLightFacade.h"

#include "api/sell/ATSellClasses.h"

void ATSellLightFacade::lightsellReplyId(int32_t sellReplyId, int32_t sellId,
                                         ATCompletion<ATSellLightResult> completion) {
    kit::Json params = kit::Json::object();
    params["sellReplyId"] = sellReplyId;
    params["sellId"] = sellId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATSellLightResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATSellLightFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATSellClasses::registered(ATSellLightResult::className);
    send(Method::post, "/sell/light", std::move(params), resultClass, std::move(completion));
}
