#include "api/identify/ATIdentifyDetailFacade.h"

#include "api/identify/ATIdentifyClasses.h"

ATIdentifyDetailFacade::ATIdentifyDetailFacade()
    : ATMethodFacade({Method::get, "/identify/detail", groupResultClassName<ATIdentifyClasses, ATIdentifyDetailResult>})
{}

void ATIdentifyDetailFacade::detaillimit(int32_t limit, int32_t identifyId, std::optional<std::string> lastId,
                                         ATCompletion<ATIdentifyDetailResult> completion)
{
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["identifyId"] = identifyId;
    setObject(params, "lastId", lastId);
    call<ATIdentifyDetailResult>(std::move(params), std::move(completion));
}
