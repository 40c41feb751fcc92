#include "api/goods/ATGoodsAddCoverFacade.h"

#include "api/goods/ATGoodsClasses.h"

ATGoodsAddCoverFacade::ATGoodsAddCoverFacade()
    : ATMethodFacade({Method::post, "/goods/addCover", groupResultClassName<ATGoodsClasses, ATGoodsAddCoverResult>})
{}

void ATGoodsAddCoverFacade::addCovergoodsId(int32_t goodsId, std::optional<std::string> cover,
                                            ATCompletion<ATGoodsAddCoverResult> completion)
{
    kit::Json params = kit::Json::object();
    params["goodsId"] = goodsId;
    setObject(params, "cover", cover);
    call<ATGoodsAddCoverResult>(std::move(params), std::move(completion));
}
