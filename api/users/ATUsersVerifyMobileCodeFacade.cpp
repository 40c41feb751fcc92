#include "api/users/ATUsersVerifyMobileCodeFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersVerifyMobileCodeFacade::ATUsersVerifyMobileCodeFacade()
    : ATMethodFacade({Method::post, "/users/verifyMobileCode",
                      groupResultClassName<ATUsersAccountClasses, ATUsersVerifyMobileCodeResult>})
{}

void ATUsersVerifyMobileCodeFacade::verifyMobileCodecode(int32_t code, std::optional<std::string> mobile,
                                                         ATCompletion<ATUsersVerifyMobileCodeResult> completion)
{
    kit::Json params = kit::Json::object();
    params["code"] = code;
    setObject(params, "mobile", mobile);
    call<ATUsersVerifyMobileCodeResult>(std::move(params), std::move(completion));
}
