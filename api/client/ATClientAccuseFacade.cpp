#include "api/client/ATClientAccuseFacade.h"

ATClientAccuseFacade::ATClientAccuseFacade()
    : ATMethodFacade({Method::post, "/client/accuse", resultClassName<ATClientAccuseResult>})
{}

void ATClientAccuseFacade::accusereplyId(int32_t replyId, int32_t type, int32_t accuseId,
                                         std::optional<std::string> content, std::optional<std::string> unionId,
                                         ATCompletion<ATClientAccuseResult> completion)
{
    kit::Json params = kit::Json::object();
    params["replyId"] = replyId;
    params["type"] = type;
    params["accuseId"] = accuseId;
    setObject(params, "content", content);
    setObject(params, "unionId", unionId);
    call<ATClientAccuseResult>(std::move(params), std::move(completion));
}
