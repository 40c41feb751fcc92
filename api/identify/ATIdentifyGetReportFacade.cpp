#include "api/identify/ATIdentifyGetReportFacade.h"

#include "api/identify/ATIdentifyClasses.h"

ATIdentifyGetReportFacade::ATIdentifyGetReportFacade()
    : ATMethodFacade(
          {Method::get, "/identify/getReport", groupResultClassName<ATIdentifyClasses, ATIdentifyGetReportResult>})
{}

void ATIdentifyGetReportFacade::getReportidentifyId(int32_t identifyId,
                                                    ATCompletion<ATIdentifyGetReportResult> completion)
{
    kit::Json params = kit::Json::object();
    params["identifyId"] = identifyId;
    call<ATIdentifyGetReportResult>(std::move(params), std::move(completion));
}
