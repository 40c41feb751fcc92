#include "api/identify/ATIdentifyDetailFacade.h"

void ATIdentifyDetailFacade::detaillimit(int32_t limit, int32_t identifyId, std::optional<std::string> lastId,
                                         ATCompletion<ATIdentifyDetailResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["identifyId"] = identifyId;
    setObject(params, "lastId", lastId);
    request<ATIdentifyDetailResult>(Method::get, "/identify/detail", std::move(params), std::move(completion));
}

void ATIdentifyDetailFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/identify/detail", std::move(params), resultClassName<ATIdentifyDetailResult>(),
         std::move(completion));
}
