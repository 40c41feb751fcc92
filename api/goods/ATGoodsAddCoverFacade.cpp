#include "api/goods/ATGoodsAddCoverFacade.h"

void ATGoodsAddCoverFacade::addCovergoodsId(int32_t goodsId, std::optional<std::string> cover,
                                            ATCompletion<ATGoodsAddCoverResult> completion) {
    kit::Json params = kit::Json::object();
    params["goodsId"] = goodsId;
    setObject(params, "cover", cover);
    request<ATGoodsAddCoverResult>(Method::post, "/goods/addCover", std::move(params), std::move(completion));
}

void ATGoodsAddCoverFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::post, "/goods/addCover", std::move(params), resultClassName<ATGoodsAddCoverResult>(),
         std::move(completion));
}
