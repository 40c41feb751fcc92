#include "api/trend/ATTrendTopicFacade.h"

void ATTrendTopicFacade::topictopicId(int32_t topicId, int32_t limit, std::optional<std::string> lastId,
                                      ATCompletion<ATTrendTopicResult> completion) {
    kit::Json params = kit::Json::object();
    params["topicId"] = topicId;
    params["limit"] = limit;
    setObject(params, "lastId", lastId);
    request<ATTrendTopicResult>(Method::get, "/trend/topic", std::move(params), std::move(completion));
}

void ATTrendTopicFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/trend/topic", std::move(params), resultClassName<ATTrendTopicResult>(),
         std::move(completion));
}
