#include "api/users/ATUsersBindFacade.h"

#include "api/users/ATUsersAccountClasses.h"

void ATUsersBindFacade::bindcode(int32_t code, std::optional<std::string> socialId,
                                 std::optional<std::string> mobile,
                                 ATCompletion<ATUsersBindResult> completion) {
    kit::Json params = kit::Json::object();
    params["code"] = code;
    setObject(params, "socialId", socialId);
    setObject(params, "mobile", mobile);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATUsersBindResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATUsersBindFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATUsersAccountClasses::registered(ATUsersBindResult::className);
    send(Method::post, "/users/bind", std::move(params), resultClass, std::move(completion));
}
