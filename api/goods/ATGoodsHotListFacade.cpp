#include "api/goods/ATGoodsHotListFacade.h"

#include "api/goods/ATGoodsClasses.h"

ATGoodsHotListFacade::ATGoodsHotListFacade()
    : ATMethodFacade({Method::get, "/goods/hotList", groupResultClassName<ATGoodsClasses, ATGoodsHotListResult>})
{}

void ATGoodsHotListFacade::hotListlimit(int32_t limit, std::optional<std::string> lastId,
                                        ATCompletion<ATGoodsHotListResult> completion)
{
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    setObject(params, "lastId", lastId);
    call<ATGoodsHotListResult>(std::move(params), std::move(completion));
}
