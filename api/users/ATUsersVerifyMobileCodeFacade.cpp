/*
 * Posts an SMS code and its mobile number to be checked, and hands the typed reply to the
 * completion.
 */
#include "api/users/ATUsersVerifyMobileCodeFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersVerifyMobileCodeFacade::ATUsersVerifyMobileCodeFacade()
    : ATMethodFacade({Method::post, "/users/verifyMobileCode",
                      groupResultClassName<ATUsersAccountClasses, ATUsersVerifyMobileCodeResult>})
{}

void ATUsersVerifyMobileCodeFacade::verifyMobileCodecode(int32_t code, std::optional<std::string> mobile,
                                                         ATCompletion<ATUsersVerifyMobileCodeResult> completion)
{
    // The code is in each request, while an absent mobile leaves its key out.
    call<ATUsersVerifyMobileCodeResult>(withObjects({{"code", code}}, "mobile", mobile), std::move(completion));
}
