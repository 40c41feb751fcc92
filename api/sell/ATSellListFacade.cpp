/*
 * Requests releases from /sell/list, where both parameters are optional.
 */
#include "api/sell/ATSellListFacade.h"

#include "api/sell/ATSellClasses.h"

ATSellListFacade::ATSellListFacade()
    : ATMethodFacade({Method::get, "/sell/list", groupResultClassName<ATSellClasses, ATSellListResult>})
{}

void ATSellListFacade::listsellTime(std::optional<std::string> sellTime, std::optional<std::string> lastId,
                                    ATCompletion<ATSellListResult> completion)
{
    // Nothing is required, so withObjects starts from an empty object and is given both optional
    // values with their keys.
    call<ATSellListResult>(withObjects(kit::Json::object(), "sellTime", sellTime, "lastId", lastId),
                           std::move(completion));
}
