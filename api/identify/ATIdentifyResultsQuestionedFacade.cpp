#include "api/identify/ATIdentifyResultsQuestionedFacade.h"

void ATIdentifyResultsQuestionedFacade::resultsQuestionedidentifyId(int32_t identifyId,
                                                                    std::optional<std::string> question,
                                                                    ATCompletion<ATIdentifyResultsQuestionedResult> completion) {
    kit::Json params = kit::Json::object();
    params["identifyId"] = identifyId;
    setObject(params, "question", question);
    request<ATIdentifyResultsQuestionedResult>(Method::post, "/identify/resultsQuestioned", std::move(params), std::move(completion));
}

void ATIdentifyResultsQuestionedFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/identify/resultsQuestioned", std::move(params), resultClassName<ATIdentifyResultsQuestionedResult>(),
         std::move(completion));
}
