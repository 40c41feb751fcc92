#include "api/users/ATUsersMyFacade.h"

void ATUsersMyFacade::myCompletion(ATCompletion<ATUsersMyResult> completion) {
    request<ATUsersMyResult>(Method::get, "/users/my", kit::Json::object(), std::move(completion));
}

void ATUsersMyFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/users/my", std::move(params), resultClassName<ATUsersMyResult>(), std::move(completion));
}
