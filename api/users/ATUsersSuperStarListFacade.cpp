/*
 * Requests one page of the hot members and hands the typed reply to the completion.
 */
#include "api/users/ATUsersSuperStarListFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersSuperStarListFacade::ATUsersSuperStarListFacade()
    : ATMethodFacade({Method::get, "/users/superStarList",
                      groupResultClassName<ATUsersAccountClasses, ATUsersSuperStarListResult>})
{}

void ATUsersSuperStarListFacade::superStarListlimit(int32_t limit, std::optional<std::string> lastId,
                                                    ATCompletion<ATUsersSuperStarListResult> completion)
{
    // The limit is sent each time; without a lastId its key is left out and the request names no
    // position.
    call<ATUsersSuperStarListResult>(withObjects({{"limit", limit}}, "lastId", lastId), std::move(completion));
}
