#include "api/trend/ATTrendFavListFacade.h"

#include "api/trend/ATTrendClasses.h"

ATTrendFavListFacade::ATTrendFavListFacade()
    : ATMethodFacade({Method::get, "/trend/favList", groupResultClassName<ATTrendClasses, ATTrendFavListResult>})
{}

void ATTrendFavListFacade::favListtype(int32_t type, int32_t trendId, int32_t limit, std::optional<std::string> lastId,
                                       ATCompletion<ATTrendFavListResult> completion)
{
    kit::Json params = kit::Json::object();
    params["type"] = type;
    params["trendId"] = trendId;
    params["limit"] = limit;
    setObject(params, "lastId", lastId);
    call<ATTrendFavListResult>(std::move(params), std::move(completion));
}
