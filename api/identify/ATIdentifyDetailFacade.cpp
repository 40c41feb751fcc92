#include "api/identify/ATIdentifyDetailFacade.h"

#include "api/identify/ATIdentifyClasses.h"

void ATIdentifyDetailFacade::detaillimit(int32_t limit, int32_t identifyId, std::optional<std::string> lastId,
                                         ATCompletion<ATIdentifyDetailResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["identifyId"] = identifyId;
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATIdentifyDetailResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATIdentifyDetailFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATIdentifyClasses::registered(ATIdentifyDetailResult::className);
    send(Method::get, "/identify/detail", std::move(params), resultClass, std::move(completion));
}
