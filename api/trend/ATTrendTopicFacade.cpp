#include "api/trend/ATTrendTopicFacade.h"

#include "api/trend/ATTrendClasses.h"

void ATTrendTopicFacade::topictopicId(int32_t topicId, int32_t limit, std::optional<std::string> lastId,
                                      ATCompletion<ATTrendTopicResult> completion) {
    kit::Json params = kit::Json::object();
    params["topicId"] = topicId;
    params["limit"] = limit;
    setObject(params, "lastId", lastId);
    auto typed = [completion = std::move(completion)](kit::Object result, std::optional<kit::Error> error,
                                                      std::shared_ptr<const kit::Json> json) {
        if (completion)
            completion(result.as<ATTrendTopicResult>(), std::move(error), std::move(json));
    };
    requsetWithParams(std::move(params), std::move(typed));
}

void ATTrendTopicFacade::requsetWithParams(kit::Json params, Completion completion) {
    const char* resultClass = ATTrendClasses::registered(ATTrendTopicResult::className);
    send(Method::get, "/trend/topic", std::move(params), resultClass, std::move(completion));
}
