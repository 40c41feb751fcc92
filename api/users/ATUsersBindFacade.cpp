#include "api/users/ATUsersBindFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersBindFacade::ATUsersBindFacade()
    : ATMethodFacade({Method::post, "/users/bind", groupResultClassName<ATUsersAccountClasses, ATUsersBindResult>})
{}

void ATUsersBindFacade::bindcode(int32_t code, std::optional<std::string> socialId, std::optional<std::string> mobile,
                                 ATCompletion<ATUsersBindResult> completion)
{
    kit::Json params = kit::Json::object();
    params["code"] = code;
    setObject(params, "socialId", socialId);
    setObject(params, "mobile", mobile);
    call<ATUsersBindResult>(std::move(params), std::move(completion));
}
