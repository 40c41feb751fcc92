#include "api/identify/ATIdentifyRestraintFacade.h"

void ATIdentifyRestraintFacade::restraintCompletion(ATCompletion<ATIdentifyRestraintResult> completion) {
    kit::Json params = kit::Json::object();
    request<ATIdentifyRestraintResult>(Method::get, "/identify/restraint", std::move(params), std::move(completion));
}

void ATIdentifyRestraintFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/identify/restraint", std::move(params), resultClassName<ATIdentifyRestraintResult>(),
         std::move(completion));
}
