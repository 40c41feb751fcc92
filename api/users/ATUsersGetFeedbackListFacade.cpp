#include "api/users/ATUsersGetFeedbackListFacade.h"

#include "api/users/ATUsersAccountClasses.h"

void ATUsersGetFeedbackListFacade::getFeedbackListlimit(int32_t limit, std::optional<std::string> lastId,
                                                        ATCompletion<ATUsersGetFeedbackListResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATUsersGetFeedbackListResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATUsersGetFeedbackListFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATUsersAccountClasses::registered(ATUsersGetFeedbackListResult::className);
    send(Method::post, "/users/getFeedbackList", std::move(params), resultClass, std::move(completion));
}
