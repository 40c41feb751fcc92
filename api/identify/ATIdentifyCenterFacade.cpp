#include "api/identify/ATIdentifyCenterFacade.h"

#include "api/identify/ATIdentifyClasses.h"

ATIdentifyCenterFacade::ATIdentifyCenterFacade()
    : ATMethodFacade({Method::get, "/identify/center", groupResultClassName<ATIdentifyClasses, ATIdentifyCenterResult>})
{}

void ATIdentifyCenterFacade::centerquestion(int32_t question, int32_t limit, std::optional<std::string> lastId,
                                            ATCompletion<ATIdentifyCenterResult> completion)
{
    kit::Json params = kit::Json::object();
    params["question"] = question;
    params["limit"] = limit;
    setObject(params, "lastId", lastId);
    call<ATIdentifyCenterResult>(std::move(params), std::move(completion));
}
