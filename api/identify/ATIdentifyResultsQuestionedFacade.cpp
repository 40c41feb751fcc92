#include "api/identify/ATIdentifyResultsQuestionedFacade.h"

#include "api/identify/ATIdentifyClasses.h"

ATIdentifyResultsQuestionedFacade::ATIdentifyResultsQuestionedFacade()
    : ATMethodFacade({Method::post, "/identify/resultsQuestioned",
                      groupResultClassName<ATIdentifyClasses, ATIdentifyResultsQuestionedResult>})
{}

void ATIdentifyResultsQuestionedFacade::resultsQuestionedidentifyId(
    int32_t identifyId, std::optional<std::string> question, ATCompletion<ATIdentifyResultsQuestionedResult> completion)
{
    kit::Json params = kit::Json::object();
    params["identifyId"] = identifyId;
    setObject(params, "question", question);
    call<ATIdentifyResultsQuestionedResult>(std::move(params), std::move(completion));
}
