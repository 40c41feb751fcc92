#include "api/pay/ATPayGetOrderWeixinFacade.h"

#include "api/pay/ATPayClasses.h"

void ATPayGetOrderWeixinFacade::getOrderWeixinpayId(int32_t payId,
                                                    ATCompletion<ATPayGetOrderWeixinResult> completion) {
    kit::Json params = kit::Json::object();
    params["payId"] = payId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATPayGetOrderWeixinResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATPayGetOrderWeixinFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATPayClasses::registered(ATPayGetOrderWeixinResult::className);
    send(Method::post, "/pay/getOrderWeixin", std::move(params), resultClass, std::move(completion));
}
