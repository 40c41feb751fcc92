#include "api/sell/ATSellStatusFacade.h"

#include "api/sell/ATSellClasses.h"

void ATSellStatusFacade::statusstatus(int32_t status, int32_t sellId,
                                      ATCompletion<ATSellStatusResult> completion) {
    kit::Json params = kit::Json::object();
    params["status"] = status;
    params["sellId"] = sellId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATSellStatusResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATSellStatusFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATSellClasses::registered(ATSellStatusResult::className);
    send(Method::post, "/sell/status", std::move(params), resultClass, std::move(completion));
}
