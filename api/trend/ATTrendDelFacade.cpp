#include "api/trend/ATTrendDelFacade.h"

#include "api/trend/ATTrendClasses.h"

ATTrendDelFacade::ATTrendDelFacade()
    : ATMethodFacade({Method::get, "/trend/del", groupResultClassName<ATTrendClasses, ATTrendDelResult>})
{}

void ATTrendDelFacade::deltrendId(int32_t trendId, ATCompletion<ATTrendDelResult> completion)
{
    kit::Json params = kit::Json::object();
    params["trendId"] = trendId;
    call<ATTrendDelResult>(std::move(params), std::move(completion));
}
