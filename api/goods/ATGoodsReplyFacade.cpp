#include "api/goods/ATGoodsReplyFacade.h"

#include "api/goods/ATGoodsClasses.h"

ATGoodsReplyFacade::ATGoodsReplyFacade()
    : ATMethodFacade({Method::get, "/goods/reply", groupResultClassName<ATGoodsClasses, ATGoodsReplyResult>})
{}

void ATGoodsReplyFacade::replylimit(int32_t limit, int32_t goodsId, int32_t scoreId, std::optional<std::string> lastId,
                                    ATCompletion<ATGoodsReplyResult> completion)
{
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["goodsId"] = goodsId;
    params["scoreId"] = scoreId;
    setObject(params, "lastId", lastId);
    call<ATGoodsReplyResult>(std::move(params), std::move(completion));
}
