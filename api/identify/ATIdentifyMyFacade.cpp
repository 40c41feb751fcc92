#include "api/identify/ATIdentifyMyFacade.h"

#include "api/identify/ATIdentifyClasses.h"

void ATIdentifyMyFacade::mylimit(int32_t limit, std::optional<std::string> lastId,
                                 ATCompletion<ATIdentifyMyResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATIdentifyMyResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATIdentifyMyFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATIdentifyClasses::registered(ATIdentifyMyResult::className);
    send(Method::get, "/identify/my", std::move(params), resultClass, std::move(completion));
}
