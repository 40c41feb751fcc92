#include "api/goods/ATGoodsDelScoreFacade.h"

#include "api/goods/ATGoodsClasses.h"

ATGoodsDelScoreFacade::ATGoodsDelScoreFacade()
    : ATMethodFacade({Method::post, "/goods/delScore", groupResultClassName<ATGoodsClasses, ATGoodsDelScoreResult>})
{}

void ATGoodsDelScoreFacade::delScoregoodsId(int32_t goodsId, int32_t scoreId,
                                            ATCompletion<ATGoodsDelScoreResult> completion)
{
    kit::Json params = kit::Json::object();
    params["goodsId"] = goodsId;
    params["scoreId"] = scoreId;
    call<ATGoodsDelScoreResult>(std::move(params), std::move(completion));
}
