/*
 * Requests one member's tags; the user id is required, so the parameters need no withObjects.
 */
#include "api/users/ATUsersTagsListFacade.h"

ATUsersTagsListFacade::ATUsersTagsListFacade()
    : ATMethodFacade({Method::get, "/users/tagsList", resultClassName<ATUsersTagsListResult>})
{}

void ATUsersTagsListFacade::tagsListuserId(int32_t userId, ATCompletion<ATUsersTagsListResult> completion)
{
    call<ATUsersTagsListResult>({{"userId", userId}}, std::move(completion));
}
