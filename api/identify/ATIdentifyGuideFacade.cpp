#include "api/identify/ATIdentifyGuideFacade.h"

#include "api/identify/ATIdentifyClasses.h"

void ATIdentifyGuideFacade::guideisShare(int32_t isShare, int32_t identifyId,
                                         ATCompletion<ATIdentifyGuideResult> completion) {
    kit::Json params = kit::Json::object();
    params["isShare"] = isShare;
    params["identifyId"] = identifyId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATIdentifyGuideResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATIdentifyGuideFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATIdentifyClasses::registered(ATIdentifyGuideResult::className);
    send(Method::post, "/identify/guide", std::move(params), resultClass, std::move(completion));
}
