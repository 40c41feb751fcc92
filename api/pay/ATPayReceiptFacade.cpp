/*
 * Posts a store receipt for crediting.
 */
#include "api/pay/ATPayReceiptFacade.h"

#include "api/pay/ATPayClasses.h"

ATPayReceiptFacade::ATPayReceiptFacade()
    : ATMethodFacade({Method::post, "/pay/receipt", groupResultClassName<ATPayClasses, ATPayReceiptResult>})
{}

void ATPayReceiptFacade::receiptreceipt(std::optional<std::string> receipt, ATCompletion<ATPayReceiptResult> completion)
{
    // The receipt is optional by type, so withObjects adds it to an empty object instead of a
    // braced list.
    call<ATPayReceiptResult>(withObjects(kit::Json::object(), "receipt", receipt), std::move(completion));
}
