/*
 * Fetches a trend and a page of its replies from /trend/detail. A call with `limit` 20 and
 * `trendId` 7 sends those two numbers, with `lastId` merged in as the optional parameter.
 */
#include "api/trend/ATTrendDetailFacade.h"

#include "api/trend/ATTrendClasses.h"

ATTrendDetailFacade::ATTrendDetailFacade()
    : ATMethodFacade({Method::get, "/trend/detail", groupResultClassName<ATTrendClasses, ATTrendDetailResult>})
{}

void ATTrendDetailFacade::detaillimit(int32_t limit, int32_t trendId, std::optional<std::string> lastId,
                                      ATCompletion<ATTrendDetailResult> completion)
{
    call<ATTrendDetailResult>(withObjects({{"limit", limit}, {"trendId", trendId}}, "lastId", lastId),
                              std::move(completion));
}
