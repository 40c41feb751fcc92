#include "api/trend/ATTrendLightFacade.h"

#include "api/trend/ATTrendClasses.h"

ATTrendLightFacade::ATTrendLightFacade()
    : ATMethodFacade({Method::post, "/trend/light", groupResultClassName<ATTrendClasses, ATTrendLightResult>})
{}

void ATTrendLightFacade::lighttrendReplyId(int32_t trendReplyId, int32_t trendId,
                                           ATCompletion<ATTrendLightResult> completion)
{
    kit::Json params = kit::Json::object();
    params["trendReplyId"] = trendReplyId;
    params["trendId"] = trendId;
    call<ATTrendLightResult>(std::move(params), std::move(completion));
}
