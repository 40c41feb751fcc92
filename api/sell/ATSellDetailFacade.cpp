#include "api/sell/ATSellDetailFacade.h"

#include "api/sell/ATSellClasses.h"

void ATSellDetailFacade::detaillimit(int32_t limit, int32_t sellId, std::optional<std::string> lastId,
                                     ATCompletion<ATSellDetailResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["sellId"] = sellId;
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATSellDetailResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATSellDetailFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATSellClasses::registered(ATSellDetailResult::className);
    send(Method::get, "/sell/detail", std::move(params), resultClass, std::move(completion));
}
