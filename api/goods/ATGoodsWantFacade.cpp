#include "api/goods/ATGoodsWantFacade.h"

#include "api/goods/ATGoodsClasses.h"

ATGoodsWantFacade::ATGoodsWantFacade()
    : ATMethodFacade({Method::post, "/goods/want", groupResultClassName<ATGoodsClasses, ATGoodsWantResult>})
{}

void ATGoodsWantFacade::wantgoodsId(int32_t goodsId, ATCompletion<ATGoodsWantResult> completion)
{
    kit::Json params = kit::Json::object();
    params["goodsId"] = goodsId;
    call<ATGoodsWantResult>(std::move(params), std::move(completion));
}
