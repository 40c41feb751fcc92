#include "api/news/ATNewsBodyFacade.h"

#include "api/news/ATNewsClasses.h"

ATNewsBodyFacade::ATNewsBodyFacade()
    : ATMethodFacade({Method::get, "/news/body", groupResultClassName<ATNewsClasses, ATNewsBodyResult>})
{}

void ATNewsBodyFacade::bodylimit(int32_t limit, int32_t isWifi, int32_t newsId, std::optional<std::string> lastId,
                                 ATCompletion<ATNewsBodyResult> completion)
{
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["isWifi"] = isWifi;
    params["newsId"] = newsId;
    setObject(params, "lastId", lastId);
    call<ATNewsBodyResult>(std::move(params), std::move(completion));
}
