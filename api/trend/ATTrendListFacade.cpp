#include "api/trend/ATTrendListFacade.h"

#include "api/trend/ATTrendClasses.h"

void ATTrendListFacade::listlimit(int32_t limit, std::optional<std::string> maxId,
                                  std::optional<std::string> lastId,
                                  ATCompletion<ATTrendListResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    setObject(params, "maxId", maxId);
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATTrendListResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATTrendListFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATTrendClasses::registered(ATTrendListResult::className);
    send(Method::get, "/trend/list", std::move(params), resultClass, std::move(completion));
}
