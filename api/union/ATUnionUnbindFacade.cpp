#include "api/union/ATUnionUnbindFacade.h"

#include "api/union/ATUnionClasses.h"

void ATUnionUnbindFacade::unbindunionId(int32_t unionId, ATCompletion<ATUnionUnbindResult> completion) {
    kit::Json params = kit::Json::object();
    params["unionId"] = unionId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATUnionUnbindResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATUnionUnbindFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATUnionClasses::registered(ATUnionUnbindResult::className);
    send(Method::post, "/union/unbind", std::move(params), resultClass, std::move(completion));
}
