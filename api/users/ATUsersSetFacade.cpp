#include "api/users/ATUsersSetFacade.h"

void ATUsersSetFacade::setsex(int32_t sex, std::optional<std::string> userName, std::optional<std::string> idiograph,
                              std::optional<std::string> icon, ATCompletion<ATUsersSetResult> completion) {
    kit::Json params = kit::Json::object();
    params["sex"] = sex;
    setObject(params, "userName", userName);
    setObject(params, "idiograph", idiograph);
    setObject(params, "icon", icon);
    request<ATUsersSetResult>(Method::post, "/users/set", std::move(params), std::move(completion));
}

void ATUsersSetFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/users/set", std::move(params), resultClassName<ATUsersSetResult>(), std::move(completion));
}
