#include "api/sell/ATSellReplyFacade.h"

#include "api/sell/ATSellClasses.h"

ATSellReplyFacade::ATSellReplyFacade()
    : ATMethodFacade({Method::get, "/sell/reply", groupResultClassName<ATSellClasses, ATSellReplyResult>})
{}

void ATSellReplyFacade::replylimit(int32_t limit, int32_t sellId, std::optional<std::string> lastId,
                                   ATCompletion<ATSellReplyResult> completion)
{
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["sellId"] = sellId;
    setObject(params, "lastId", lastId);
    call<ATSellReplyResult>(std::move(params), std::move(completion));
}
