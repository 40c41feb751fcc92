#include "api/goods/ATGoodsDetailInfoFacade.h"

#include "api/goods/ATGoodsClasses.h"

ATGoodsDetailInfoFacade::ATGoodsDetailInfoFacade()
    : ATMethodFacade({Method::get, "/goods/detailInfo", groupResultClassName<ATGoodsClasses, ATGoodsDetailInfoResult>})
{}

void ATGoodsDetailInfoFacade::detailInfotype(int32_t type, int32_t goodsId, std::optional<std::string> lastId,
                                             ATCompletion<ATGoodsDetailInfoResult> completion)
{
    kit::Json params = kit::Json::object();
    params["type"] = type;
    params["goodsId"] = goodsId;
    setObject(params, "lastId", lastId);
    call<ATGoodsDetailInfoResult>(std::move(params), std::move(completion));
}
