#include "api/users/ATUsersGetFeedbackListFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersGetFeedbackListFacade::ATUsersGetFeedbackListFacade()
    : ATMethodFacade({Method::post, "/users/getFeedbackList",
                      groupResultClassName<ATUsersAccountClasses, ATUsersGetFeedbackListResult>})
{}

void ATUsersGetFeedbackListFacade::getFeedbackListlimit(int32_t limit, std::optional<std::string> lastId,
                                                        ATCompletion<ATUsersGetFeedbackListResult> completion)
{
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    setObject(params, "lastId", lastId);
    call<ATUsersGetFeedbackListResult>(std::move(params), std::move(completion));
}
