#include "api/users/ATUsersRetrievePasswordFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersRetrievePasswordFacade::ATUsersRetrievePasswordFacade()
    : ATMethodFacade({Method::post, "/users/retrievePassword",
                      groupResultClassName<ATUsersAccountClasses, ATUsersRetrievePasswordResult>})
{}

void ATUsersRetrievePasswordFacade::retrievePasswordcode(int32_t code, std::optional<std::string> password,
                                                         std::optional<std::string> mobile,
                                                         ATCompletion<ATUsersRetrievePasswordResult> completion)
{
    kit::Json params = kit::Json::object();
    params["code"] = code;
    setObject(params, "password", password);
    setObject(params, "mobile", mobile);
    call<ATUsersRetrievePasswordResult>(std::move(params), std::move(completion));
}
