#include "api/trend/ATTrendFavListFacade.h"

#include "api/trend/ATTrendClasses.h"

void ATTrendFavListFacade::favListtype(int32_t type, int32_t trendId, int32_t limit,
                                       std::optional<std::string> lastId,
                                       ATCompletion<ATTrendFavListResult> completion) {
    kit::Json params = kit::Json::object();
    params["type"] = type;
    params["trendId"] = trendId;
    params["limit"] = limit;
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATTrendFavListResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATTrendFavListFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATTrendClasses::registered(ATTrendFavListResult::className);
    send(Method::get, "/trend/favList", std::move(params), resultClass, std::move(completion));
}
