/*
 * Requests recommendations for one trend, located by both a page number and an optional lastId.
 */
#include "api/trend/ATTrendMoreRecommendFacade.h"

#include "api/trend/ATTrendClasses.h"

ATTrendMoreRecommendFacade::ATTrendMoreRecommendFacade()
    : ATMethodFacade(
          {Method::get, "/trend/moreRecommend", groupResultClassName<ATTrendClasses, ATTrendMoreRecommendResult>})
{}

void ATTrendMoreRecommendFacade::moreRecommendtrendId(int32_t trendId, int32_t page, std::optional<std::string> lastId,
                                                      ATCompletion<ATTrendMoreRecommendResult> completion)
{
    // page is required and lastId optional; no limit is sent, so the caller does not choose the
    // page size.
    call<ATTrendMoreRecommendResult>(withObjects({{"trendId", trendId}, {"page", page}}, "lastId", lastId),
                                     std::move(completion));
}
