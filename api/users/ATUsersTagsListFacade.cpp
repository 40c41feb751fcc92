#include "api/users/ATUsersTagsListFacade.h"

void ATUsersTagsListFacade::tagsListuserId(int32_t userId, ATCompletion<ATUsersTagsListResult> completion) {
    kit::Json params = kit::Json::object();
    params["userId"] = userId;
    request<ATUsersTagsListResult>(Method::get, "/users/tagsList", std::move(params), std::move(completion));
}

void ATUsersTagsListFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/users/tagsList", std::move(params), resultClassName<ATUsersTagsListResult>(),
         std::move(completion));
}
