#include "api/users/ATUsersGetUnionMobileCodeFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersGetUnionMobileCodeFacade::ATUsersGetUnionMobileCodeFacade()
    : ATMethodFacade({Method::post, "/users/getUnionMobileCode",
                      groupResultClassName<ATUsersAccountClasses, ATUsersGetUnionMobileCodeResult>})
{}

void ATUsersGetUnionMobileCodeFacade::getUnionMobileCodesocialId(
    std::optional<std::string> socialId, std::optional<std::string> mobile,
    ATCompletion<ATUsersGetUnionMobileCodeResult> completion)
{
    kit::Json params = kit::Json::object();
    setObject(params, "socialId", socialId);
    setObject(params, "mobile", mobile);
    call<ATUsersGetUnionMobileCodeResult>(std::move(params), std::move(completion));
}
