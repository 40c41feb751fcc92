#include "api/identify/ATIdentifyGuideFacade.h"

void ATIdentifyGuideFacade::guideisShare(int32_t isShare, int32_t identifyId,
                                         ATCompletion<ATIdentifyGuideResult> completion) {
    kit::Json params = kit::Json::object();
    params["isShare"] = isShare;
    params["identifyId"] = identifyId;
    request<ATIdentifyGuideResult>(Method::post, "/identify/guide", std::move(params), std::move(completion));
}

void ATIdentifyGuideFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/identify/guide", std::move(params), resultClassName<ATIdentifyGuideResult>(),
         std::move(completion));
}
