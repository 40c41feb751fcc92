#include "api/users/ATUsersMobileLoginFacade.h"

void ATUsersMobileLoginFacade::mobileLoginpassword(std::optional<std::string> password,
                                                   std::optional<std::string> mobile,
                                                   ATCompletion<ATUsersMobileLoginResult> completion) {
    kit::Json params = kit::Json::object();
    setObject(params, "password", password);
    setObject(params, "mobile", mobile);
    request<ATUsersMobileLoginResult>(Method::post, "/users/mobileLogin", std::move(params), std::move(completion));
}

void ATUsersMobileLoginFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/users/mobileLogin", std::move(params), resultClassName<ATUsersMobileLoginResult>(),
         std::move(completion));
}
