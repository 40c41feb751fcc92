/*
 * Requests one page of the blacklist by GET; both parameters are optional, so the object starts
 * empty, and no userId says whose list is meant.
 */
#include "api/users/ATUsersRestrictionFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersRestrictionFacade::ATUsersRestrictionFacade()
    : ATMethodFacade(
          {Method::get, "/users/restriction", groupResultClassName<ATUsersAccountClasses, ATUsersRestrictionResult>})
{}

void ATUsersRestrictionFacade::restrictionlimit(std::optional<kit::Json> limit, std::optional<std::string> lastId,
                                                ATCompletion<ATUsersRestrictionResult> completion)
{
    call<ATUsersRestrictionResult>(withObjects(kit::Json::object(), "limit", limit, "lastId", lastId),
                                   std::move(completion));
}
