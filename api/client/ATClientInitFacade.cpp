#include "api/client/ATClientInitFacade.h"

void ATClientInitFacade::initCompletion(ATCompletion<ATClientInitResult> completion) {
    kit::Json params = kit::Json::object();
    request<ATClientInitResult>(Method::get, "/client/init", std::move(params), std::move(completion));
}

void ATClientInitFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/client/init", std::move(params), resultClassName<ATClientInitResult>(), std::move(completion));
}
