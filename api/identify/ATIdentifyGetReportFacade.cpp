#include "api/identify/ATIdentifyGetReportFacade.h"

void ATIdentifyGetReportFacade::getReportidentifyId(int32_t identifyId,
                                                    ATCompletion<ATIdentifyGetReportResult> completion) {
    kit::Json params = kit::Json::object();
    params["identifyId"] = identifyId;
    request<ATIdentifyGetReportResult>(Method::get, "/identify/getReport", std::move(params), std::move(completion));
}

void ATIdentifyGetReportFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/identify/getReport", std::move(params), resultClassName<ATIdentifyGetReportResult>(),
         std::move(completion));
}
