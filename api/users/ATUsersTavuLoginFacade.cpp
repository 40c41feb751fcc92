#include "api/users/ATUsersTavuLoginFacade.h"

void ATUsersTavuLoginFacade::tavuLoginpassword(std::optional<std::string> password,
                                               std::optional<std::string> userName,
                                               ATCompletion<ATUsersTavuLoginResult> completion) {
    kit::Json params = kit::Json::object();
    setObject(params, "password", password);
    setObject(params, "userName", userName);
    request<ATUsersTavuLoginResult>(Method::post, "/users/tavuLogin", std::move(params), std::move(completion));
}

void ATUsersTavuLoginFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/users/tavuLogin", std::move(params), resultClassName<ATUsersTavuLoginResult>(),
         std::move(completion));
}
