#include "api/users/ATUsersReportFacade.h"

#include "api/users/ATUsersAccountClasses.h"

ATUsersReportFacade::ATUsersReportFacade()
    : ATMethodFacade({Method::post, "/users/report", groupResultClassName<ATUsersAccountClasses, ATUsersReportResult>})
{}

void ATUsersReportFacade::reporttrendReplyId(int32_t trendReplyId, int32_t trendId,
                                             ATCompletion<ATUsersReportResult> completion)
{
    kit::Json params = kit::Json::object();
    params["trendReplyId"] = trendReplyId;
    params["trendId"] = trendId;
    call<ATUsersReportResult>(std::move(params), std::move(completion));
}
