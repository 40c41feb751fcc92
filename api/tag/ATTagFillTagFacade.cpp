#include "api/tag/ATTagFillTagFacade.h"

#include "api/tag/ATTagClasses.h"

void ATTagFillTagFacade::fillTaglimit(int32_t limit, std::optional<std::string> tagName,
                                      ATCompletion<ATTagFillTagResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    setObject(params, "tagName", tagName);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATTagFillTagResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATTagFillTagFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATTagClasses::registered(ATTagFillTagResult::className);
    send(Method::post, "/tag/fillTag", std::move(params), resultClass, std::move(completion));
}
