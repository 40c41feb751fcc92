#include "api/identify/ATIdentifyAddFacade.h"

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
    request<ATIdentifyAddResult>(Method::post, "/identify/add", std::move(params), std::move(completion));
}

void ATIdentifyAddFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/identify/add", std::move(params), resultClassName<ATIdentifyAddResult>(),
         std::move(completion));
}
