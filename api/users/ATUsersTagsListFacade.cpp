#include "api/users/ATUsersTagsListFacade.h"

ATUsersTagsListFacade::ATUsersTagsListFacade()
    : ATMethodFacade({Method::get, "/users/tagsList", resultClassName<ATUsersTagsListResult>})
{}

void ATUsersTagsListFacade::tagsListuserId(int32_t userId, ATCompletion<ATUsersTagsListResult> completion)
{
    kit::Json params = kit::Json::object();
    params["userId"] = userId;
    call<ATUsersTagsListResult>(std::move(params), std::move(completion));
}
