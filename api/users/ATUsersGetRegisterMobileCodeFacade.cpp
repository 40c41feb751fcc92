/*
 * Posts a mobile number to have a registration code sent; the number is optional, so the
 * parameters start as an empty JSON object that withObjects extends. Its format is not checked
 * here.
 */
#include "api/users/ATUsersGetRegisterMobileCodeFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersGetRegisterMobileCodeFacade::ATUsersGetRegisterMobileCodeFacade()
    : ATMethodFacade({Method::post, "/users/getRegisterMobileCode",
                      groupResultClassName<ATUsersAccountClasses, ATUsersGetRegisterMobileCodeResult>})
{}

void ATUsersGetRegisterMobileCodeFacade::getRegisterMobileCodemobile(
    std::optional<std::string> mobile, ATCompletion<ATUsersGetRegisterMobileCodeResult> completion)
{
    call<ATUsersGetRegisterMobileCodeResult>(withObjects(kit::Json::object(), "mobile", mobile), std::move(completion));
}
