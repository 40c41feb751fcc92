/*
 * Binds the third-party login to its path and result class, then sends the account's token
 * details; the answer carries an ATSocialModel.
 */
#include "api/users/ATUsersAuthorizeFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersAuthorizeFacade::ATUsersAuthorizeFacade()
    : ATMethodFacade(
          {Method::post, "/users/authorize", groupResultClassName<ATUsersAccountClasses, ATUsersAuthorizeResult>})
{}

void ATUsersAuthorizeFacade::authorizeexpire(int32_t expire, std::optional<std::string> refreshToken,
                                             std::optional<std::string> type, std::optional<std::string> accessToken,
                                             std::optional<std::string> openId,
                                             ATCompletion<ATUsersAuthorizeResult> completion)
{
    // The integer expire forms the base object and the four optional strings follow as key and
    // value pairs. They share one type, so a token passed in the wrong position still compiles.
    call<ATUsersAuthorizeResult>(withObjects({{"expire", expire}}, "refreshToken", refreshToken, "type", type,
                                             "accessToken", accessToken, "openId", openId),
                                 std::move(completion));
}
