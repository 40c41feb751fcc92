#include "api/news/ATNewsCheatsFacade.h"

#include "api/news/ATNewsClasses.h"

void ATNewsCheatsFacade::cheatsCompletion(ATCompletion<ATNewsCheatsResult> completion) {
    kit::Json params = kit::Json::object();
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATNewsCheatsResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATNewsCheatsFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATNewsClasses::registered(ATNewsCheatsResult::className);
    send(Method::get, "/news/cheats", std::move(params), resultClass, std::move(completion));
}
