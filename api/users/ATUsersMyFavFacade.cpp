#include "api/users/ATUsersMyFavFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersMyFavFacade::ATUsersMyFavFacade()
    : ATMethodFacade({Method::get, "/users/myFav", groupResultClassName<ATUsersAccountClasses, ATUsersMyFavResult>})
{}

void ATUsersMyFavFacade::myFavlimit(int32_t limit, int32_t type, int32_t userId, std::optional<std::string> lastId,
                                    ATCompletion<ATUsersMyFavResult> completion)
{
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["type"] = type;
    params["userId"] = userId;
    setObject(params, "lastId", lastId);
    call<ATUsersMyFavResult>(std::move(params), std::move(completion));
}
