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
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    setObject(params, "maxId", maxId);
    setObject(params, "lastId", lastId);
    call<ATTrendHotCategoryListResult>(std::move(params), std::move(completion));
}
