#include "api/trend/ATTrendDetailFacade.h"

#include "api/trend/ATTrendClasses.h"

ATTrendDetailFacade::ATTrendDetailFacade()
    : ATMethodFacade({Method::get, "/trend/detail", groupResultClassName<ATTrendClasses, ATTrendDetailResult>})
{}

void ATTrendDetailFacade::detaillimit(int32_t limit, int32_t trendId, std::optional<std::string> lastId,
                                      ATCompletion<ATTrendDetailResult> completion)
{
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["trendId"] = trendId;
    setObject(params, "lastId", lastId);
    call<ATTrendDetailResult>(std::move(params), std::move(completion));
}
