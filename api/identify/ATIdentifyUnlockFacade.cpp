#include "api/identify/ATIdentifyUnlockFacade.h"

void ATIdentifyUnlockFacade::unlockidentifyId(int32_t identifyId,
                                              ATCompletion<ATIdentifyUnlockResult> completion) {
    kit::Json params = kit::Json::object();
    params["identifyId"] = identifyId;
    request<ATIdentifyUnlockResult>(Method::post, "/identify/unlock", std::move(params), std::move(completion));
}

void ATIdentifyUnlockFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/identify/unlock", std::move(params), resultClassName<ATIdentifyUnlockResult>(),
         std::move(completion));
}
