/*
 * Logs in by posting a user name and a password, and hands the typed reply to the completion.
 */
#include "api/users/ATUsersTavuLoginFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersTavuLoginFacade::ATUsersTavuLoginFacade()
    : ATMethodFacade(
          {Method::post, "/users/tavuLogin", groupResultClassName<ATUsersAccountClasses, ATUsersTavuLoginResult>})
{}

void ATUsersTavuLoginFacade::tavuLoginpassword(std::optional<std::string> password, std::optional<std::string> userName,
                                               ATCompletion<ATUsersTavuLoginResult> completion)
{
    // No parameter is required here, so the optional texts are added to an empty JSON object.
    call<ATUsersTavuLoginResult>(withObjects(kit::Json::object(), "password", password, "userName", userName),
                                 std::move(completion));
}
