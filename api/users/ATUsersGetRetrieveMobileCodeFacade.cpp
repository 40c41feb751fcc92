#include "api/users/ATUsersGetRetrieveMobileCodeFacade.h"

#include "api/users/ATUsersAccountClasses.h"

void ATUsersGetRetrieveMobileCodeFacade::getRetrieveMobileCodemobile(std::optional<std::string> mobile,
                                                                     ATCompletion<ATUsersGetRetrieveMobileCodeResult> completion) {
    kit::Json params = kit::Json::object();
    setObject(params, "mobile", mobile);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATUsersGetRetrieveMobileCodeResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATUsersGetRetrieveMobileCodeFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATUsersAccountClasses::registered(ATUsersGetRetrieveMobileCodeResult::className);
    send(Method::post, "/users/getRetrieveMobileCode", std::move(params), resultClass, std::move(completion));
}
