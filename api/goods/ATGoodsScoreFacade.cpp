#include "api/goods/ATGoodsScoreFacade.h"

#include "api/goods/ATGoodsClasses.h"

ATGoodsScoreFacade::ATGoodsScoreFacade()
    : ATMethodFacade({Method::post, "/goods/score", groupResultClassName<ATGoodsClasses, ATGoodsScoreResult>})
{}

void ATGoodsScoreFacade::scorescore(int32_t score, int32_t goodsId, std::optional<std::string> content,
                                    ATCompletion<ATGoodsScoreResult> completion)
{
    kit::Json params = kit::Json::object();
    params["score"] = score;
    params["goodsId"] = goodsId;
    setObject(params, "content", content);
    call<ATGoodsScoreResult>(std::move(params), std::move(completion));
}
