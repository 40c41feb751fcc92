#include "api/users/ATUsersSetFacade.h"

ATUsersSetFacade::ATUsersSetFacade() : ATMethodFacade({Method::post, "/users/set", resultClassName<ATUsersSetResult>})
{}

void ATUsersSetFacade::setsex(int32_t sex, std::optional<std::string> userName, std::optional<std::string> idiograph,
                              std::optional<std::string> icon, ATCompletion<ATUsersSetResult> completion)
{
    kit::Json params = kit::Json::object();
    params["sex"] = sex;
    setObject(params, "userName", userName);
    setObject(params, "idiograph", idiograph);
    setObject(params, "icon", icon);
    call<ATUsersSetResult>(std::move(params), std::move(completion));
}
