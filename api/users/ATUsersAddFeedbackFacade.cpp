#include "api/users/ATUsersAddFeedbackFacade.h"

void ATUsersAddFeedbackFacade::addFeedbackcontent(std::optional<std::string> content,
                                                  ATCompletion<ATUsersAddFeedbackResult> completion) {
    kit::Json params = kit::Json::object();
    setObject(params, "content", content);
    request<ATUsersAddFeedbackResult>(Method::post, "/users/addFeedback", std::move(params), std::move(completion));
}

void ATUsersAddFeedbackFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/users/addFeedback", std::move(params), resultClassName<ATUsersAddFeedbackResult>(),
         std::move(completion));
}
