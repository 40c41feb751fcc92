/*
 * Posts a report that names both the reply and its trend; the two required integers go out under
 * their own keys, with no reason text.
 */
#include "api/users/ATUsersReportFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersReportFacade::ATUsersReportFacade()
    : ATMethodFacade({Method::post, "/users/report", groupResultClassName<ATUsersAccountClasses, ATUsersReportResult>})
{}

void ATUsersReportFacade::reporttrendReplyId(int32_t trendReplyId, int32_t trendId,
                                             ATCompletion<ATUsersReportResult> completion)
{
    call<ATUsersReportResult>({{"trendReplyId", trendReplyId}, {"trendId", trendId}}, std::move(completion));
}
