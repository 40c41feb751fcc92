#include "api/users/ATUsersMobileLoginFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersMobileLoginFacade::ATUsersMobileLoginFacade()
    : ATMethodFacade(
          {Method::post, "/users/mobileLogin", groupResultClassName<ATUsersAccountClasses, ATUsersMobileLoginResult>})
{}

void ATUsersMobileLoginFacade::mobileLoginpassword(std::optional<std::string> password,
                                                   std::optional<std::string> mobile,
                                                   ATCompletion<ATUsersMobileLoginResult> completion)
{
    kit::Json params = kit::Json::object();
    setObject(params, "password", password);
    setObject(params, "mobile", mobile);
    call<ATUsersMobileLoginResult>(std::move(params), std::move(completion));
}
