#include "api/identify/ATIdentifyGetReportFacade.h"

#include "api/identify/ATIdentifyClasses.h"

void ATIdentifyGetReportFacade::getReportidentifyId(int32_t identifyId,
                                                    ATCompletion<ATIdentifyGetReportResult> completion) {
    kit::Json params = kit::Json::object();
    params["identifyId"] = identifyId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATIdentifyGetReportResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATIdentifyGetReportFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATIdentifyClasses::registered(ATIdentifyGetReportResult::className);
    send(Method::get, "/identify/getReport", std::move(params), resultClass, std::move(completion));
}
