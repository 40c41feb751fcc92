#include "api/identify/ATIdentifyAddFacade.h"

#include "api/identify/ATIdentifyClasses.h"

void ATIdentifyAddFacade::addstatus(int32_t status, std::optional<std::string> goods,
                                    std::optional<std::string> title, std::optional<std::string> images,
                                    std::optional<std::string> content,
                                    std::optional<std::vector<std::string>> atUserIds,
                                    ATCompletion<ATIdentifyAddResult> completion) {
    kit::Json params = kit::Json::object();
    params["status"] = status;
    setObject(params, "goods", goods);
    setObject(params, "title", title);
    setObject(params, "images", images);
    setObject(params, "content", content);
    setObject(params, "atUserIds", atUserIds);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATIdentifyAddResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATIdentifyAddFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATIdentifyClasses::registered(ATIdentifyAddResult::className);
    send(Method::post, "/identify/add", std::move(params), resultClass, std::move(completion));
}
