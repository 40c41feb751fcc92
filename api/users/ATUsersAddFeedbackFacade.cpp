#include "api/users/ATUsersAddFeedbackFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersAddFeedbackFacade::ATUsersAddFeedbackFacade()
    : ATMethodFacade(
          {Method::post, "/users/addFeedback", groupResultClassName<ATUsersAccountClasses, ATUsersAddFeedbackResult>})
{}

void ATUsersAddFeedbackFacade::addFeedbackcontent(std::optional<std::string> content,
                                                  ATCompletion<ATUsersAddFeedbackResult> completion)
{
    kit::Json params = kit::Json::object();
    setObject(params, "content", content);
    call<ATUsersAddFeedbackResult>(std::move(params), std::move(completion));
}
