#include "api/sell/ATSellRemindFacade.h"

#include "api/sell/ATSellClasses.h"

void ATSellRemindFacade::remindlastId(std::optional<std::string> lastId,
                                      ATCompletion<ATSellRemindResult> completion) {
    kit::Json params = kit::Json::object();
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATSellRemindResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATSellRemindFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATSellClasses::registered(ATSellRemindResult::className);
    send(Method::get, "/sell/remind", std::move(params), resultClass, std::move(completion));
}
