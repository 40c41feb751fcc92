#include "api/identify/ATIdentifyEditFacade.h"

#include "api/identify/ATIdentifyClasses.h"

void ATIdentifyEditFacade::editstatus(int32_t status, int32_t identifyId, std::optional<std::string> title,
                                      std::optional<std::string> images, std::optional<std::string> content,
                                      std::optional<std::vector<std::string>> atUserIds,
                                      ATCompletion<ATIdentifyEditResult> completion) {
    kit::Json params = kit::Json::object();
    params["status"] = status;
    params["identifyId"] = identifyId;
    setObject(params, "title", title);
    setObject(params, "images", images);
    setObject(params, "content", content);
    setObject(params, "atUserIds", atUserIds);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATIdentifyEditResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATIdentifyEditFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATIdentifyClasses::registered(ATIdentifyEditResult::className);
    send(Method::post, "/identify/edit", std::move(params), resultClass, std::move(completion));
}
