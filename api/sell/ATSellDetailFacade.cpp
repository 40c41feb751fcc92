#include "api/sell/ATSellDetailFacade.h"

#include "api/sell/ATSellClasses.h"

ATSellDetailFacade::ATSellDetailFacade()
    : ATMethodFacade({Method::get, "/sell/detail", groupResultClassName<ATSellClasses, ATSellDetailResult>})
{}

void ATSellDetailFacade::detaillimit(int32_t limit, int32_t sellId, std::optional<std::string> lastId,
                                     ATCompletion<ATSellDetailResult> completion)
{
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["sellId"] = sellId;
    setObject(params, "lastId", lastId);
    call<ATSellDetailResult>(std::move(params), std::move(completion));
}
