#include "api/identify/ATIdentifyCenterFacade.h"

void ATIdentifyCenterFacade::centerquestion(int32_t question, int32_t limit,
                                            std::optional<std::string> lastId,
                                            ATCompletion<ATIdentifyCenterResult> completion) {
    kit::Json params = kit::Json::object();
    params["question"] = question;
    params["limit"] = limit;
    setObject(params, "lastId", lastId);
    request<ATIdentifyCenterResult>(Method::get, "/identify/center", std::move(params), std::move(completion));
}

void ATIdentifyCenterFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/identify/center", std::move(params), resultClassName<ATIdentifyCenterResult>(),
         std::move(completion));
}
