/*
 * Requests one page of the topic list; unlike the topic page request it names no topic, just a
 * limit and an optional lastId.
 */
#include "api/trend/ATTrendTopicListFacade.h"

#include "api/trend/ATTrendClasses.h"

ATTrendTopicListFacade::ATTrendTopicListFacade()
    : ATMethodFacade({Method::get, "/trend/topicList", groupResultClassName<ATTrendClasses, ATTrendTopicListResult>})
{}

void ATTrendTopicListFacade::topicListlimit(int32_t limit, std::optional<std::string> lastId,
                                            ATCompletion<ATTrendTopicListResult> completion)
{
    call<ATTrendTopicListResult>(withObjects({{"limit", limit}}, "lastId", lastId), std::move(completion));
}
