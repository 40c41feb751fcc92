#include "api/users/ATUsersGetRegisterMobileCodeFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersGetRegisterMobileCodeFacade::ATUsersGetRegisterMobileCodeFacade()
    : ATMethodFacade({Method::post, "/users/getRegisterMobileCode",
                      groupResultClassName<ATUsersAccountClasses, ATUsersGetRegisterMobileCodeResult>})
{}

void ATUsersGetRegisterMobileCodeFacade::getRegisterMobileCodemobile(
    std::optional<std::string> mobile, ATCompletion<ATUsersGetRegisterMobileCodeResult> completion)
{
    kit::Json params = kit::Json::object();
    setObject(params, "mobile", mobile);
    call<ATUsersGetRegisterMobileCodeResult>(std::move(params), std::move(completion));
}
