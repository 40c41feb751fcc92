#include "api/users/ATUsersRestrictionFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersRestrictionFacade::ATUsersRestrictionFacade()
    : ATMethodFacade(
          {Method::get, "/users/restriction", groupResultClassName<ATUsersAccountClasses, ATUsersRestrictionResult>})
{}

void ATUsersRestrictionFacade::restrictionlimit(std::optional<kit::Json> limit, std::optional<std::string> lastId,
                                                ATCompletion<ATUsersRestrictionResult> completion)
{
    kit::Json params = kit::Json::object();
    setObject(params, "limit", limit);
    setObject(params, "lastId", lastId);
    call<ATUsersRestrictionResult>(std::move(params), std::move(completion));
}
