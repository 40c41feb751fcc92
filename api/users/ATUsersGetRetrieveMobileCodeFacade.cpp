/*
 * Posts a mobile number to have a password reset code sent, with the same parameters as the
 * registration code request; the path is what separates the two purposes.
 */
#include "api/users/ATUsersGetRetrieveMobileCodeFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersGetRetrieveMobileCodeFacade::ATUsersGetRetrieveMobileCodeFacade()
    : ATMethodFacade({Method::post, "/users/getRetrieveMobileCode",
                      groupResultClassName<ATUsersAccountClasses, ATUsersGetRetrieveMobileCodeResult>})
{}

void ATUsersGetRetrieveMobileCodeFacade::getRetrieveMobileCodemobile(
    std::optional<std::string> mobile, ATCompletion<ATUsersGetRetrieveMobileCodeResult> completion)
{
    call<ATUsersGetRetrieveMobileCodeResult>(withObjects(kit::Json::object(), "mobile", mobile), std::move(completion));
}
