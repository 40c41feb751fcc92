#include "api/client/ATClientAccuseFacade.h"

void ATClientAccuseFacade::accusereplyId(int32_t replyId, int32_t type, int32_t accuseId, std::optional<std::string> content, std::optional<std::string> unionId, ATCompletion<ATClientAccuseResult> completion) {
    kit::Json params = kit::Json::object();
    params["replyId"] = replyId;
    params["type"] = type;
    params["accuseId"] = accuseId;
    setObject(params, "content", content);
    setObject(params, "unionId", unionId);
    request<ATClientAccuseResult>(Method::post, "/client/accuse", std::move(params), std::move(completion));
}

void ATClientAccuseFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/client/accuse", std::move(params), resultClassName<ATClientAccuseResult>(), std::move(completion));
}
