#include "api/trend/ATTrendTopicListFacade.h"

void ATTrendTopicListFacade::topicListlimit(int32_t limit, std::optional<std::string> lastId,
                                            ATCompletion<ATTrendTopicListResult> completion) {
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    setObject(params, "lastId", lastId);
    request<ATTrendTopicListResult>(Method::get, "/trend/topicList", std::move(params), std::move(completion));
}

void ATTrendTopicListFacade::requsetWithParams(kit::Json params, Completion completion) {
    send(Method::get, "/trend/topicList", std::move(params), resultClassName<ATTrendTopicListResult>(),
         std::move(completion));
}
