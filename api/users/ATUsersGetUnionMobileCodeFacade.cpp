/*
 * Posts a social account id and a mobile number to have a binding code sent; the code a user then
 * enters goes to ATUsersBindFacade with the same two values.
 */
#include "api/users/ATUsersGetUnionMobileCodeFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersGetUnionMobileCodeFacade::ATUsersGetUnionMobileCodeFacade()
    : ATMethodFacade({Method::post, "/users/getUnionMobileCode",
                      groupResultClassName<ATUsersAccountClasses, ATUsersGetUnionMobileCodeResult>})
{}

void ATUsersGetUnionMobileCodeFacade::getUnionMobileCodesocialId(
    std::optional<std::string> socialId, std::optional<std::string> mobile,
    ATCompletion<ATUsersGetUnionMobileCodeResult> completion)
{
    call<ATUsersGetUnionMobileCodeResult>(withObjects(kit::Json::object(), "socialId", socialId, "mobile", mobile),
                                          std::move(completion));
}
