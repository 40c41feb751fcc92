#include "api/pay/ATPayReceiptFacade.h"

void ATPayReceiptFacade::receiptreceipt(std::optional<std::string> receipt,
                                        ATCompletion<ATPayReceiptResult> completion) {
    kit::Json params = kit::Json::object();
    setObject(params, "receipt", receipt);
    request<ATPayReceiptResult>(Method::post, "/pay/receipt", std::move(params), std::move(completion));
}

void ATPayReceiptFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/pay/receipt", std::move(params), resultClassName<ATPayReceiptResult>(),
         std::move(completion));
}
