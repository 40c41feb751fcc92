/*
 * Posts a mobile number, an SMS code and a new password in one request, and hands the reply to the
 * caller's completion as a typed result.
 */
#include "api/users/ATUsersRetrievePasswordFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersRetrievePasswordFacade::ATUsersRetrievePasswordFacade()
    : ATMethodFacade({Method::post, "/users/retrievePassword",
                      groupResultClassName<ATUsersAccountClasses, ATUsersRetrievePasswordResult>})
{}

void ATUsersRetrievePasswordFacade::retrievePasswordcode(int32_t code, std::optional<std::string> password,
                                                         std::optional<std::string> mobile,
                                                         ATCompletion<ATUsersRetrievePasswordResult> completion)
{
    // The code goes out with each call, while an absent password or mobile leaves its key out of
    // the parameters.
    call<ATUsersRetrievePasswordResult>(withObjects({{"code", code}}, "password", password, "mobile", mobile),
                                        std::move(completion));
}
