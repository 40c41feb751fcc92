#include "api/trend/ATTrendAddFacade.h"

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
    request<ATTrendAddResult>(Method::post, "/trend/add", std::move(params), std::move(completion));
}

void ATTrendAddFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/trend/add", std::move(params), resultClassName<ATTrendAddResult>(),
         std::move(completion));
}
