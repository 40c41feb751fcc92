#include "api/trend/ATTrendTopicListFacade.h"

#include "api/trend/ATTrendClasses.h"

void ATTrendTopicListFacade::topicListlimit(int32_t limit, std::optional<std::string> lastId,
                                            ATCompletion<ATTrendTopicListResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATTrendTopicListResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATTrendTopicListFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATTrendClasses::registered(ATTrendTopicListResult::className);
    send(Method::get, "/trend/topicList", std::move(params), resultClass, std::move(completion));
}
