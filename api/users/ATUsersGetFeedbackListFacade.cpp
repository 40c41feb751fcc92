#include "api/users/ATUsersGetFeedbackListFacade.h"

void ATUsersGetFeedbackListFacade::getFeedbackListlimit(int32_t limit, std::optional<std::string> lastId,
                                                        ATCompletion<ATUsersGetFeedbackListResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    setObject(params, "lastId", lastId);
    request<ATUsersGetFeedbackListResult>(Method::post, "/users/getFeedbackList", std::move(params), std::move(completion));
}

void ATUsersGetFeedbackListFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/users/getFeedbackList", std::move(params), resultClassName<ATUsersGetFeedbackListResult>(),
         std::move(completion));
}
