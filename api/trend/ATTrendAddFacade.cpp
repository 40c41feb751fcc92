#include "api/trend/ATTrendAddFacade.h"

#include "api/trend/ATTrendClasses.h"

void ATTrendAddFacade::addclockInId(int32_t clockInId, int32_t entryId, int32_t type,
                                    std::optional<std::string> voteTitles, std::optional<std::string> goods,
                                    std::optional<std::string> images, std::optional<std::string> content,
                                    std::optional<std::string> videoUrl,
                                    std::optional<std::vector<std::string>> atUserIds,
                                    ATCompletion<ATTrendAddResult> completion) {
    kit::Json params = kit::Json::object();
    params["clockInId"] = clockInId;
    params["entryId"] = entryId;
    params["type"] = type;
    setObject(params, "voteTitles", voteTitles);
    setObject(params, "goods", goods);
    setObject(params, "images", images);
    setObject(params, "content", content);
    setObject(params, "videoUrl", videoUrl);
    setObject(params, "atUserIds", atUserIds);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATTrendAddResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATTrendAddFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATTrendClasses::registered(ATTrendAddResult::className);
    send(Method::post, "/trend/add", std::move(params), resultClass, std::move(completion));
}
