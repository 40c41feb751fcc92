#include "api/users/ATUsersGetRetrieveMobileCodeFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersGetRetrieveMobileCodeFacade::ATUsersGetRetrieveMobileCodeFacade()
    : ATMethodFacade({Method::post, "/users/getRetrieveMobileCode",
                      groupResultClassName<ATUsersAccountClasses, ATUsersGetRetrieveMobileCodeResult>})
{}

void ATUsersGetRetrieveMobileCodeFacade::getRetrieveMobileCodemobile(
    std::optional<std::string> mobile, ATCompletion<ATUsersGetRetrieveMobileCodeResult> completion)
{
    kit::Json params = kit::Json::object();
    setObject(params, "mobile", mobile);
    call<ATUsersGetRetrieveMobileCodeResult>(std::move(params), std::move(completion));
}
