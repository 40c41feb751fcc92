#include "api/trend/ATTrendTopicListFacade.h"

#include "api/trend/ATTrendClasses.h"

ATTrendTopicListFacade::ATTrendTopicListFacade()
    : ATMethodFacade({Method::get, "/trend/topicList", groupResultClassName<ATTrendClasses, ATTrendTopicListResult>})
{}

void ATTrendTopicListFacade::topicListlimit(int32_t limit, std::optional<std::string> lastId,
                                            ATCompletion<ATTrendTopicListResult> completion)
{
    kit::Json params = kit::Json::object();
    params["limit"] = limit;
    setObject(params, "lastId", lastId);
    call<ATTrendTopicListResult>(std::move(params), std::move(completion));
}
