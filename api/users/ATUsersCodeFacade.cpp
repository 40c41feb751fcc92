#include "api/users/ATUsersCodeFacade.h"

void ATUsersCodeFacade::codeCompletion(ATCompletion<ATUsersCodeResult> completion) {
    request<ATUsersCodeResult>(Method::get, "/users/code", kit::Json::object(), std::move(completion));
}

void ATUsersCodeFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/users/code", std::move(params), resultClassName<ATUsersCodeResult>(), std::move(completion));
}
