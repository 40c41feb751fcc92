#include "api/users/ATUsersReportFacade.h"

void ATUsersReportFacade::reporttrendReplyId(int32_t trendReplyId, int32_t trendId,
                                             ATCompletion<ATUsersReportResult> completion) {
    kit::Json params = kit::Json::object();
    params["trendReplyId"] = trendReplyId;
    params["trendId"] = trendId;
    request<ATUsersReportResult>(Method::post, "/users/report", std::move(params), std::move(completion));
}

void ATUsersReportFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/users/report", std::move(params), resultClassName<ATUsersReportResult>(),
         std::move(completion));
}
