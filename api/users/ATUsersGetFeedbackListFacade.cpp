/*
 * Requests one page of feedback entries, using POST although it reads a list, unlike the GET used
 * for followed or collected lists; lastId is merged with the required limit.
 */
#include "api/users/ATUsersGetFeedbackListFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersGetFeedbackListFacade::ATUsersGetFeedbackListFacade()
    : ATMethodFacade({Method::post, "/users/getFeedbackList",
                      groupResultClassName<ATUsersAccountClasses, ATUsersGetFeedbackListResult>})
{}

void ATUsersGetFeedbackListFacade::getFeedbackListlimit(int32_t limit, std::optional<std::string> lastId,
                                                        ATCompletion<ATUsersGetFeedbackListResult> completion)
{
    call<ATUsersGetFeedbackListResult>(withObjects({{"limit", limit}}, "lastId", lastId), std::move(completion));
}
