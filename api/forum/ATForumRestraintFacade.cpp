#include "api/forum/ATForumRestraintFacade.h"

void ATForumRestraintFacade::restraintCompletion(ATCompletion<ATForumRestraintResult> completion) {
    kit::Json params = kit::Json::object();
    request<ATForumRestraintResult>(Method::get, "/forum/restraint", std::move(params), std::move(completion));
}

void ATForumRestraintFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/forum/restraint", std::move(params), resultClassName<ATForumRestraintResult>(),
         std::move(completion));
}
