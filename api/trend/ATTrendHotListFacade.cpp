/*
 * Requests one page of a single hot category, continuing from an optional lastId.
 */
#include "api/trend/ATTrendHotListFacade.h"

#include "api/trend/ATTrendClasses.h"

ATTrendHotListFacade::ATTrendHotListFacade()
    : ATMethodFacade({Method::get, "/trend/hotList", groupResultClassName<ATTrendClasses, ATTrendHotListResult>})
{}

void ATTrendHotListFacade::hotListtrendHotCategoryId(int32_t trendHotCategoryId, int32_t limit,
                                                     std::optional<std::string> lastId,
                                                     ATCompletion<ATTrendHotListResult> completion)
{
    // The category id is the one held by an entry of ATTrendHotModel's categoryList. It and limit
    // are both int32_t, so swapped arguments still compile.
    call<ATTrendHotListResult>(
        withObjects({{"trendHotCategoryId", trendHotCategoryId}, {"limit", limit}}, "lastId", lastId),
        std::move(completion));
}
