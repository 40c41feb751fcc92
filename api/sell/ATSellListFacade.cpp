#include "api/sell/ATSellListFacade.h"

#include "api/sell/ATSellClasses.h"

ATSellListFacade::ATSellListFacade()
    : ATMethodFacade({Method::get, "/sell/list", groupResultClassName<ATSellClasses, ATSellListResult>})
{}

void ATSellListFacade::listsellTime(std::optional<std::string> sellTime, std::optional<std::string> lastId,
                                    ATCompletion<ATSellListResult> completion)
{
    kit::Json params = kit::Json::object();
    setObject(params, "sellTime", sellTime);
    setObject(params, "lastId", lastId);
    call<ATSellListResult>(std::move(params), std::move(completion));
}
