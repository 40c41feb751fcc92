#include "api/users/ATUsersRetrievePasswordFacade.h"

void ATUsersRetrievePasswordFacade::retrievePasswordcode(int32_t code, std::optional<std::string> password,
                                                         std::optional<std::string> mobile,
                                                         ATCompletion<ATUsersRetrievePasswordResult> completion) {
    kit::Json params = kit::Json::object();
    params["code"] = code;
    setObject(params, "password", password);
    setObject(params, "mobile", mobile);
    request<ATUsersRetrievePasswordResult>(Method::post, "/users/retrievePassword", std::move(params), std::move(completion));
}

void ATUsersRetrievePasswordFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/users/retrievePassword", std::move(params), resultClassName<ATUsersRetrievePasswordResult>(),
         std::move(completion));
}
