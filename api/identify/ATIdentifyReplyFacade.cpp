#include "api/identify/ATIdentifyReplyFacade.h"

#include "api/identify/ATIdentifyClasses.h"

void ATIdentifyReplyFacade::replyquestion(int32_t question, int32_t identifyReplyId, int32_t identifyId,
                                          std::optional<std::string> images,
                                          std::optional<std::string> content,
                                          std::optional<std::vector<std::string>> report,
                                          std::optional<std::vector<std::string>> atUserIds,
                                          ATCompletion<ATIdentifyReplyResult> completion) {
    kit::Json params = kit::Json::object();
    params["question"] = question;
    params["identifyReplyId"] = identifyReplyId;
    params["identifyId"] = identifyId;
    setObject(params, "images", images);
    setObject(params, "content", content);
    setObject(params, "report", report);
    setObject(params, "atUserIds", atUserIds);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATIdentifyReplyResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATIdentifyReplyFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATIdentifyClasses::registered(ATIdentifyReplyResult::className);
    send(Method::post, "/identify/reply", std::move(params), resultClass, std::move(completion));
}
