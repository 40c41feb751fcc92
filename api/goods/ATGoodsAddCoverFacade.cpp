/*
 * Binds the new cover request to its path and result class, and sends it for one item.
 */
#include "api/goods/ATGoodsAddCoverFacade.h"

#include "api/goods/ATGoodsClasses.h"

ATGoodsAddCoverFacade::ATGoodsAddCoverFacade()
    : ATMethodFacade({Method::post, "/goods/addCover", groupResultClassName<ATGoodsClasses, ATGoodsAddCoverResult>})
{}

void ATGoodsAddCoverFacade::addCovergoodsId(int32_t goodsId, std::optional<std::string> cover,
                                            ATCompletion<ATGoodsAddCoverResult> completion)
{
    // cover is text, so a picture's bytes are not handled here, only a string that stands for it.
    call<ATGoodsAddCoverResult>(withObjects({{"goodsId", goodsId}}, "cover", cover), std::move(completion));
}
