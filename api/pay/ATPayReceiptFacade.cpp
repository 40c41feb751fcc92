#include "api/pay/ATPayReceiptFacade.h"

#include "api/pay/ATPayClasses.h"

void ATPayReceiptFacade::receiptreceipt(std::optional<std::string> receipt,
                                        ATCompletion<ATPayReceiptResult> completion) {
    kit::Json params = kit::Json::object();
    setObject(params, "receipt", receipt);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATPayReceiptResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATPayReceiptFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATPayClasses::registered(ATPayReceiptResult::className);
    send(Method::post, "/pay/receipt", std::move(params), resultClass, std::move(completion));
}
