#include "api/users/ATUsersTavuLoginFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersTavuLoginFacade::ATUsersTavuLoginFacade()
    : ATMethodFacade(
          {Method::post, "/users/tavuLogin", groupResultClassName<ATUsersAccountClasses, ATUsersTavuLoginResult>})
{}

void ATUsersTavuLoginFacade::tavuLoginpassword(std::optional<std::string> password, std::optional<std::string> userName,
                                               ATCompletion<ATUsersTavuLoginResult> completion)
{
    kit::Json params = kit::Json::object();
    setObject(params, "password", password);
    setObject(params, "userName", userName);
    call<ATUsersTavuLoginResult>(std::move(params), std::move(completion));
}
