/*
 * Posts a mobile login from two optional strings added to an empty JSON object.
 */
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
    // The password is forwarded unchanged, so the digest must be ready before this call; each
    // value follows its own key, so mobile cannot land under password.
    call<ATUsersMobileLoginResult>(withObjects(kit::Json::object(), "password", password, "mobile", mobile),
                                   std::move(completion));
}
