#include "api/users/ATUsersGetUnionMobileCodeFacade.h"

#include "api/users/ATUsersAccountClasses.h"

void ATUsersGetUnionMobileCodeFacade::getUnionMobileCodesocialId(std::optional<std::string> socialId,
                                                                 std::optional<std::string> mobile,
                                                                 ATCompletion<ATUsersGetUnionMobileCodeResult> completion) {
    kit::Json params = kit::Json::object();
    setObject(params, "socialId", socialId);
    setObject(params, "mobile", mobile);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATUsersGetUnionMobileCodeResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATUsersGetUnionMobileCodeFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATUsersAccountClasses::registered(ATUsersGetUnionMobileCodeResult::className);
    send(Method::post, "/users/getUnionMobileCode", std::move(params), resultClass, std::move(completion));
}
