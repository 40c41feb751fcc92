#include "api/sell/ATSellRemindFacade.h"

#include "api/sell/ATSellClasses.h"

ATSellRemindFacade::ATSellRemindFacade()
    : ATMethodFacade({Method::get, "/sell/remind", groupResultClassName<ATSellClasses, ATSellRemindResult>})
{}

void ATSellRemindFacade::remindlastId(std::optional<std::string> lastId, ATCompletion<ATSellRemindResult> completion)
{
    kit::Json params = kit::Json::object();
    setObject(params, "lastId", lastId);
    call<ATSellRemindResult>(std::move(params), std::move(completion));
}
