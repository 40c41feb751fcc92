/*
 * Questions the verdict on one identify request, giving the reason as an optional string.
 */
#include "api/identify/ATIdentifyResultsQuestionedFacade.h"

#include "api/identify/ATIdentifyClasses.h"

ATIdentifyResultsQuestionedFacade::ATIdentifyResultsQuestionedFacade()
    : ATMethodFacade({Method::post, "/identify/resultsQuestioned",
                      groupResultClassName<ATIdentifyClasses, ATIdentifyResultsQuestionedResult>})
{}

void ATIdentifyResultsQuestionedFacade::resultsQuestionedidentifyId(
    int32_t identifyId, std::optional<std::string> question, ATCompletion<ATIdentifyResultsQuestionedResult> completion)
{
    // Here question is text, held apart from the required pair; the reply request uses the same
    // key for a verdict number.
    call<ATIdentifyResultsQuestionedResult>(withObjects({{"identifyId", identifyId}}, "question", question),
                                            std::move(completion));
}
