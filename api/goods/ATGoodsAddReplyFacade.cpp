#include "api/goods/ATGoodsAddReplyFacade.h"

#include "api/goods/ATGoodsClasses.h"

ATGoodsAddReplyFacade::ATGoodsAddReplyFacade()
    : ATMethodFacade({Method::post, "/goods/addReply", groupResultClassName<ATGoodsClasses, ATGoodsAddReplyResult>})
{}

void ATGoodsAddReplyFacade::addReplyscoreReplyId(int32_t scoreReplyId, int32_t scoreId, int32_t goodsId,
                                                 std::optional<std::string> content,
                                                 std::optional<std::vector<std::string>> atUserIds,
                                                 ATCompletion<ATGoodsAddReplyResult> completion)
{
    kit::Json params = kit::Json::object();
    params["scoreReplyId"] = scoreReplyId;
    params["scoreId"] = scoreId;
    params["goodsId"] = goodsId;
    setObject(params, "content", content);
    setObject(params, "atUserIds", atUserIds);
    call<ATGoodsAddReplyResult>(std::move(params), std::move(completion));
}
