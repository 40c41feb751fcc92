/*
 * Requests one page of the hot page with a required limit and two optional ids, maxId and lastId.
 */
#include "api/trend/ATTrendHotCategoryListFacade.h"

#include "api/trend/ATTrendClasses.h"

ATTrendHotCategoryListFacade::ATTrendHotCategoryListFacade()
    : ATMethodFacade(
          {Method::get, "/trend/hotCategoryList", groupResultClassName<ATTrendClasses, ATTrendHotCategoryListResult>})
{}

void ATTrendHotCategoryListFacade::hotCategoryListlimit(int32_t limit, std::optional<std::string> maxId,
                                                        std::optional<std::string> lastId,
                                                        ATCompletion<ATTrendHotCategoryListResult> completion)
{
    // ATTrendHotModel brings back fields with these same two names, which supply the values for
    // the following request.
    call<ATTrendHotCategoryListResult>(withObjects({{"limit", limit}}, "maxId", maxId, "lastId", lastId),
                                       std::move(completion));
}
