#include "api/users/ATUsersVerifyMobileCodeFacade.h"

#include "api/users/ATUsersAccountClasses.h"

void ATUsersVerifyMobileCodeFacade::verifyMobileCodecode(int32_t code, std::optional<std::string> mobile,
                                                         ATCompletion<ATUsersVerifyMobileCodeResult> completion) {
    kit::Json params = kit::Json::object();
    params["code"] = code;
    setObject(params, "mobile", mobile);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATUsersVerifyMobileCodeResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATUsersVerifyMobileCodeFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATUsersAccountClasses::registered(ATUsersVerifyMobileCodeResult::className);
    send(Method::post, "/users/verifyMobileCode", std::move(params), resultClass, std::move(completion));
}
