/*
 * Asks for the report items of one identify request, with identifyId as the single parameter.
 */
#include "api/identify/ATIdentifyGetReportFacade.h"

#include "api/identify/ATIdentifyClasses.h"

ATIdentifyGetReportFacade::ATIdentifyGetReportFacade()
    : ATMethodFacade(
          {Method::get, "/identify/getReport", groupResultClassName<ATIdentifyClasses, ATIdentifyGetReportResult>})
{}

void ATIdentifyGetReportFacade::getReportidentifyId(int32_t identifyId,
                                                    ATCompletion<ATIdentifyGetReportResult> completion)
{
    // The double braces make a list of one name and value pair: 7 is passed on as identifyId 7.
    call<ATIdentifyGetReportResult>({{"identifyId", identifyId}}, std::move(completion));
}
