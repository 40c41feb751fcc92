#include "api/users/ATUsersChangeMobileFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersChangeMobileFacade::ATUsersChangeMobileFacade()
    : ATMethodFacade(
          {Method::post, "/users/changeMobile", groupResultClassName<ATUsersAccountClasses, ATUsersChangeMobileResult>})
{}

void ATUsersChangeMobileFacade::changeMobilecode(int32_t code, std::optional<std::string> password,
                                                 std::optional<std::string> mobile,
                                                 ATCompletion<ATUsersChangeMobileResult> completion)
{
    kit::Json params = kit::Json::object();
    params["code"] = code;
    setObject(params, "password", password);
    setObject(params, "mobile", mobile);
    call<ATUsersChangeMobileResult>(std::move(params), std::move(completion));
}
