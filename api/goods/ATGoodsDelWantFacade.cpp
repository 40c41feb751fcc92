#include "api/goods/ATGoodsDelWantFacade.h"

#include "api/goods/ATGoodsClasses.h"

ATGoodsDelWantFacade::ATGoodsDelWantFacade()
    : ATMethodFacade({Method::post, "/goods/delWant", groupResultClassName<ATGoodsClasses, ATGoodsDelWantResult>})
{}

void ATGoodsDelWantFacade::delWantgoodsId(int32_t goodsId, ATCompletion<ATGoodsDelWantResult> completion)
{
    kit::Json params = kit::Json::object();
    params["goodsId"] = goodsId;
    call<ATGoodsDelWantResult>(std::move(params), std::move(completion));
}
