#include "api/users/ATUsersAddFeedbackFacade.h"

#include "api/users/ATUsersAccountClasses.h"

void ATUsersAddFeedbackFacade::addFeedbackcontent(std::optional<std::string> content,
                                                  ATCompletion<ATUsersAddFeedbackResult> completion) {
    kit::Json params = kit::Json::object();
    setObject(params, "content", content);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATUsersAddFeedbackResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATUsersAddFeedbackFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATUsersAccountClasses::registered(ATUsersAddFeedbackResult::className);
    send(Method::post, "/users/addFeedback", std::move(params), resultClass, std::move(completion));
}
