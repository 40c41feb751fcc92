#include "api/trend/ATTrendStickersFacade.h"

#include "api/trend/ATTrendClasses.h"

void ATTrendStickersFacade::stickersCompletion(ATCompletion<ATTrendStickersResult> completion) {
    kit::Json params = kit::Json::object();
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATTrendStickersResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATTrendStickersFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATTrendClasses::registered(ATTrendStickersResult::className);
    send(Method::get, "/trend/stickers", std::move(params), resultClass, std::move(completion));
}
