#include "api/trend/ATTrendMoreRecommendFacade.h"

#include "api/trend/ATTrendClasses.h"

ATTrendMoreRecommendFacade::ATTrendMoreRecommendFacade()
    : ATMethodFacade(
          {Method::get, "/trend/moreRecommend", groupResultClassName<ATTrendClasses, ATTrendMoreRecommendResult>})
{}

void ATTrendMoreRecommendFacade::moreRecommendtrendId(int32_t trendId, int32_t page, std::optional<std::string> lastId,
                                                      ATCompletion<ATTrendMoreRecommendResult> completion)
{
    kit::Json params = kit::Json::object();
    params["trendId"] = trendId;
    params["page"] = page;
    setObject(params, "lastId", lastId);
    call<ATTrendMoreRecommendResult>(std::move(params), std::move(completion));
}
