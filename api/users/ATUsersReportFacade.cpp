#include "api/users/ATUsersReportFacade.h"

#include "api/users/ATUsersAccountClasses.h"

void ATUsersReportFacade::reporttrendReplyId(int32_t trendReplyId, int32_t trendId,
                                             ATCompletion<ATUsersReportResult> completion) {
    kit::Json params = kit::Json::object();
    params["trendReplyId"] = trendReplyId;
    params["trendId"] = trendId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATUsersReportResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATUsersReportFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATUsersAccountClasses::registered(ATUsersReportResult::className);
    send(Method::post, "/users/report", std::move(params), resultClass, std::move(completion));
}
