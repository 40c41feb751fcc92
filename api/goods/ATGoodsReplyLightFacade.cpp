#include "api/goods/ATGoodsReplyLightFacade.h"

#include "api/goods/ATGoodsClasses.h"

ATGoodsReplyLightFacade::ATGoodsReplyLightFacade()
    : ATMethodFacade({Method::post, "/goods/replyLight", groupResultClassName<ATGoodsClasses, ATGoodsReplyLightResult>})
{}

void ATGoodsReplyLightFacade::replyLightscoreReplyId(int32_t scoreReplyId, int32_t scoreId, int32_t goodsId,
                                                     ATCompletion<ATGoodsReplyLightResult> completion)
{
    kit::Json params = kit::Json::object();
    params["scoreReplyId"] = scoreReplyId;
    params["scoreId"] = scoreId;
    params["goodsId"] = goodsId;
    call<ATGoodsReplyLightResult>(std::move(params), std::move(completion));
}
