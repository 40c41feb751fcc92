#include "api/sell/ATSellListFacade.h"

#include "api/sell/ATSellClasses.h"

void ATSellListFacade::listsellTime(std::optional<std::string> sellTime, std::optional<std::string> lastId,
                                    ATCompletion<ATSellListResult> completion) {
    kit::Json params = kit::Json::object();
    setObject(params, "sellTime", sellTime);
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATSellListResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATSellListFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATSellClasses::registered(ATSellListResult::className);
    send(Method::get, "/sell/list", std::move(params), resultClass, std::move(completion));
}
