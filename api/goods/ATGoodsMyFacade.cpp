#include "api/goods/ATGoodsMyFacade.h"

#include "api/goods/ATGoodsClasses.h"

ATGoodsMyFacade::ATGoodsMyFacade()
    : ATMethodFacade({Method::get, "/goods/my", groupResultClassName<ATGoodsClasses, ATGoodsMyResult>})
{}

void ATGoodsMyFacade::mylimit(int32_t limit, int32_t type, int32_t userId, std::optional<std::string> lastId,
                              ATCompletion<ATGoodsMyResult> completion)
{
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    params["type"] = type;
    params["userId"] = userId;
    setObject(params, "lastId", lastId);
    call<ATGoodsMyResult>(std::move(params), std::move(completion));
}
