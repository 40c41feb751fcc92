#include "api/news/ATNewsAddReplyLightFacade.h"

#include "api/news/ATNewsClasses.h"

void ATNewsAddReplyLightFacade::addReplyLightnewsReplyId(int32_t newsReplyId, int32_t newsId,
                                                         ATCompletion<ATNewsAddReplyLightResult> completion) {
    kit::Json params = kit::Json::object();
    params["newsReplyId"] = newsReplyId;
    params["newsId"] = newsId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATNewsAddReplyLightResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATNewsAddReplyLightFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATNewsClasses::registered(ATNewsAddReplyLightResult::className);
    send(Method::post, "/news/addReplyLight", std::move(params), resultClass, std::move(completion));
}
