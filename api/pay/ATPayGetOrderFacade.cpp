#include "api/pay/ATPayGetOrderFacade.h"

#include "api/pay/ATPayClasses.h"

void ATPayGetOrderFacade::getOrderpayId(int32_t payId, ATCompletion<ATPayGetOrderResult> completion) {
    kit::Json params = kit::Json::object();
    params["payId"] = payId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATPayGetOrderResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATPayGetOrderFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATPayClasses::registered(ATPayGetOrderResult::className);
    send(Method::post, "/pay/getOrder", std::move(params), resultClass, std::move(completion));
}
