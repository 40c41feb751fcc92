#include "api/identify/ATIdentifyResultsQuestionedFacade.h"

#include "api/identify/ATIdentifyClasses.h"

void ATIdentifyResultsQuestionedFacade::resultsQuestionedidentifyId(int32_t identifyId,
                                                                    std::optional<std::string> question,
                                                                    ATCompletion<ATIdentifyResultsQuestionedResult> completion) {
    kit::Json params = kit::Json::object();
    params["identifyId"] = identifyId;
    setObject(params, "question", question);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATIdentifyResultsQuestionedResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATIdentifyResultsQuestionedFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATIdentifyClasses::registered(ATIdentifyResultsQuestionedResult::className);
    send(Method::post, "/identify/resultsQuestioned", std::move(params), resultClass, std::move(completion));
}
