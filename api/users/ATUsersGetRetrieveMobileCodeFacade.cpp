#include "api/users/ATUsersGetRetrieveMobileCodeFacade.h"

void ATUsersGetRetrieveMobileCodeFacade::getRetrieveMobileCodemobile(std::optional<std::string> mobile,
                                                                     ATCompletion<ATUsersGetRetrieveMobileCodeResult> completion) {
    kit::Json params = kit::Json::object();
    setObject(params, "mobile", mobile);
    request<ATUsersGetRetrieveMobileCodeResult>(Method::post, "/users/getRetrieveMobileCode", std::move(params), std::move(completion));
}

void ATUsersGetRetrieveMobileCodeFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/users/getRetrieveMobileCode", std::move(params), resultClassName<ATUsersGetRetrieveMobileCodeResult>(),
         std::move(completion));
}
