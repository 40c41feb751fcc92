#include "api/trend/ATTrendListFacade.h"

#include "api/trend/ATTrendClasses.h"

ATTrendListFacade::ATTrendListFacade()
    : ATMethodFacade({Method::get, "/trend/list", groupResultClassName<ATTrendClasses, ATTrendListResult>})
{}

void ATTrendListFacade::listlimit(int32_t limit, std::optional<std::string> maxId, std::optional<std::string> lastId,
                                  ATCompletion<ATTrendListResult> completion)
{
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    setObject(params, "maxId", maxId);
    setObject(params, "lastId", lastId);
    call<ATTrendListResult>(std::move(params), std::move(completion));
}
