/*
 * Requests one page of the following feed; limit is required, while maxId and lastId are optional
 * and go in as pairs of name and value.
 */
#include "api/trend/ATTrendListFacade.h"

#include "api/trend/ATTrendClasses.h"

ATTrendListFacade::ATTrendListFacade()
    : ATMethodFacade({Method::get, "/trend/list", groupResultClassName<ATTrendClasses, ATTrendListResult>})
{}

void ATTrendListFacade::listlimit(int32_t limit, std::optional<std::string> maxId, std::optional<std::string> lastId,
                                  ATCompletion<ATTrendListResult> completion)
{
    call<ATTrendListResult>(withObjects({{"limit", limit}}, "maxId", maxId, "lastId", lastId), std::move(completion));
}
