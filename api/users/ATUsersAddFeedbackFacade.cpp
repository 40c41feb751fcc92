/*
 * Binds the feedback request to its path and result class, then sends one optional text per call.
 */
#include "api/users/ATUsersAddFeedbackFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersAddFeedbackFacade::ATUsersAddFeedbackFacade()
    : ATMethodFacade(
          {Method::post, "/users/addFeedback", groupResultClassName<ATUsersAccountClasses, ATUsersAddFeedbackResult>})
{}

void ATUsersAddFeedbackFacade::addFeedbackcontent(std::optional<std::string> content,
                                                  ATCompletion<ATUsersAddFeedbackResult> completion)
{
    // With no required parameter to start from, the optional text is added to an empty object.
    call<ATUsersAddFeedbackResult>(withObjects(kit::Json::object(), "content", content), std::move(completion));
}
