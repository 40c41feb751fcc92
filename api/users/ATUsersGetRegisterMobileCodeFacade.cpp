#include "api/users/ATUsersGetRegisterMobileCodeFacade.h"

#include "api/users/ATUsersAccountClasses.h"

void ATUsersGetRegisterMobileCodeFacade::getRegisterMobileCodemobile(std::optional<std::string> mobile,
                                                                     ATCompletion<ATUsersGetRegisterMobileCodeResult> completion) {
    kit::Json params = kit::Json::object();
    setObject(params, "mobile", mobile);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATUsersGetRegisterMobileCodeResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATUsersGetRegisterMobileCodeFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATUsersAccountClasses::registered(ATUsersGetRegisterMobileCodeResult::className);
    send(Method::post, "/users/getRegisterMobileCode", std::move(params), resultClass, std::move(completion));
}
