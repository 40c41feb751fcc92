#include "api/news/ATNewsAddReplyLightFacade.h"

void ATNewsAddReplyLightFacade::addReplyLightnewsReplyId(int32_t newsReplyId, int32_t newsId,
                                                         ATCompletion<ATNewsAddReplyLightResult> completion) {
    kit::Json params = kit::Json::object();
    params["newsReplyId"] = newsReplyId;
    params["newsId"] = newsId;
    request<ATNewsAddReplyLightResult>(Method::post, "/news/addReplyLight", std::move(params), std::move(completion));
}

void ATNewsAddReplyLightFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/news/addReplyLight", std::move(params), resultClassName<ATNewsAddReplyLightResult>(),
         std::move(completion));
}
