#include "api/identify/ATIdentifyMyFacade.h"

void ATIdentifyMyFacade::mylimit(int32_t limit, std::optional<std::string> lastId,
                                 ATCompletion<ATIdentifyMyResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    setObject(params, "lastId", lastId);
    request<ATIdentifyMyResult>(Method::get, "/identify/my", std::move(params), std::move(completion));
}

void ATIdentifyMyFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/identify/my", std::move(params), resultClassName<ATIdentifyMyResult>(),
         std::move(completion));
}
