#include "api/trend/ATTrendDelFavFacade.h"

#include "api/trend/ATTrendClasses.h"

ATTrendDelFavFacade::ATTrendDelFavFacade()
    : ATMethodFacade({Method::get, "/trend/delFav", groupResultClassName<ATTrendClasses, ATTrendDelFavResult>})
{}

void ATTrendDelFavFacade::delFavtrendId(int32_t trendId, ATCompletion<ATTrendDelFavResult> completion)
{
    kit::Json params = kit::Json::object();
    params["trendId"] = trendId;
    call<ATTrendDelFavResult>(std::move(params), std::move(completion));
}
