#include "api/trend/ATTrendDelFavFacade.h"

#include "api/trend/ATTrendClasses.h"

void ATTrendDelFavFacade::delFavtrendId(int32_t trendId, ATCompletion<ATTrendDelFavResult> completion) {
    kit::Json params = kit::Json::object();
    params["trendId"] = trendId;
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATTrendDelFavResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATTrendDelFavFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATTrendClasses::registered(ATTrendDelFavResult::className);
    send(Method::get, "/trend/delFav", std::move(params), resultClass, std::move(completion));
}
