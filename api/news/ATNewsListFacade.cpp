#include "api/news/ATNewsListFacade.h"

#include "api/news/ATNewsClasses.h"

ATNewsListFacade::ATNewsListFacade()
    : ATMethodFacade({Method::get, "/news/list", groupResultClassName<ATNewsClasses, ATNewsListResult>})
{}

void ATNewsListFacade::listlimit(int32_t limit, int32_t newsTitleId, std::optional<std::string> lastId,
                                 ATCompletion<ATNewsListResult> completion)
{
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["newsTitleId"] = newsTitleId;
    setObject(params, "lastId", lastId);
    call<ATNewsListResult>(std::move(params), std::move(completion));
}
