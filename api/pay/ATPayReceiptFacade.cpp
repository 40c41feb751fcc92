#include "api/pay/ATPayReceiptFacade.h"

#include "api/pay/ATPayClasses.h"

ATPayReceiptFacade::ATPayReceiptFacade()
    : ATMethodFacade({Method::post, "/pay/receipt", groupResultClassName<ATPayClasses, ATPayReceiptResult>})
{}

void ATPayReceiptFacade::receiptreceipt(std::optional<std::string> receipt, ATCompletion<ATPayReceiptResult> completion)
{
    kit::Json params = kit::Json::object();
    setObject(params, "receipt", receipt);
    call<ATPayReceiptResult>(std::move(params), std::move(completion));
}
