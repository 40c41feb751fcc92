/*
 * Requests the member's reminders from /sell/remind, with lastId as the only parameter.
 */
#include "api/sell/ATSellRemindFacade.h"

#include "api/sell/ATSellClasses.h"

ATSellRemindFacade::ATSellRemindFacade()
    : ATMethodFacade({Method::get, "/sell/remind", groupResultClassName<ATSellClasses, ATSellRemindResult>})
{}

void ATSellRemindFacade::remindlastId(std::optional<std::string> lastId, ATCompletion<ATSellRemindResult> completion)
{
    // The base object is empty because lastId is optional.
    call<ATSellRemindResult>(withObjects(kit::Json::object(), "lastId", lastId), std::move(completion));
}
