#include "api/users/ATUsersRetrievePasswordFacade.h"

#include "api/users/ATUsersAccountClasses.h"

void ATUsersRetrievePasswordFacade::retrievePasswordcode(int32_t code, std::optional<std::string> password,
                                                         std::optional<std::string> mobile,
                                                         ATCompletion<ATUsersRetrievePasswordResult> completion) {
    kit::Json params = kit::Json::object();
    params["code"] = code;
    setObject(params, "password", password);
    setObject(params, "mobile", mobile);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATUsersRetrievePasswordResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATUsersRetrievePasswordFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATUsersAccountClasses::registered(ATUsersRetrievePasswordResult::className);
    send(Method::post, "/users/retrievePassword", std::move(params), resultClass, std::move(completion));
}
