#include "api/trend/ATTrendAddFavFacade.h"

#include "api/trend/ATTrendClasses.h"

void ATTrendAddFavFacade::addFavtrendId(int32_t trendId, ATCompletion<ATTrendAddFavResult> completion) {
    kit::Json params = kit::Json::object();
    params["trendId"] = trendId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATTrendAddFavResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATTrendAddFavFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATTrendClasses::registered(ATTrendAddFavResult::className);
    send(Method::get, "/trend/addFav", std::move(params), resultClass, std::move(completion));
}
