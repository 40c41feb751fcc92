#include "api/users/ATUsersGetUnionMobileCodeFacade.h"

void ATUsersGetUnionMobileCodeFacade::getUnionMobileCodesocialId(std::optional<std::string> socialId,
                                                                 std::optional<std::string> mobile,
                                                                 ATCompletion<ATUsersGetUnionMobileCodeResult> completion) {
    kit::Json params = kit::Json::object();
    setObject(params, "socialId", socialId);
    setObject(params, "mobile", mobile);
    request<ATUsersGetUnionMobileCodeResult>(Method::post, "/users/getUnionMobileCode", std::move(params), std::move(completion));
}

void ATUsersGetUnionMobileCodeFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/users/getUnionMobileCode", std::move(params), resultClassName<ATUsersGetUnionMobileCodeResult>(),
         std::move(completion));
}
