/*
 * Posts a password change made of three optional strings, starting from an empty JSON object
 * because no parameter is a required number.
 */
#include "api/users/ATUsersChangePasswordFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersChangePasswordFacade::ATUsersChangePasswordFacade()
    : ATMethodFacade({Method::post, "/users/changePassword",
                      groupResultClassName<ATUsersAccountClasses, ATUsersChangePasswordResult>})
{}

void ATUsersChangePasswordFacade::changePasswordconfirmPassword(std::optional<std::string> confirmPassword,
                                                                std::optional<std::string> password,
                                                                std::optional<std::string> oldPassword,
                                                                ATCompletion<ATUsersChangePasswordResult> completion)
{
    // The strings go out as given, with no digest computed and no comparison of password with
    // confirmPassword here, so both belong to the caller. The key beside each value keeps the
    // three apart.
    call<ATUsersChangePasswordResult>(withObjects(kit::Json::object(), "confirmPassword", confirmPassword, "password",
                                                  password, "oldPassword", oldPassword),
                                      std::move(completion));
}
