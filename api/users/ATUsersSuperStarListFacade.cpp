#include "api/users/ATUsersSuperStarListFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersSuperStarListFacade::ATUsersSuperStarListFacade()
    : ATMethodFacade({Method::get, "/users/superStarList",
                      groupResultClassName<ATUsersAccountClasses, ATUsersSuperStarListResult>})
{}

void ATUsersSuperStarListFacade::superStarListlimit(int32_t limit, std::optional<std::string> lastId,
                                                    ATCompletion<ATUsersSuperStarListResult> completion)
{
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    setObject(params, "lastId", lastId);
    call<ATUsersSuperStarListResult>(std::move(params), std::move(completion));
}
