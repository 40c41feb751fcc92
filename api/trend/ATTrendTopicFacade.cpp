/*
 * Requests one page of a topic's trends: topicId picks the topic, limit sets the page size and an
 * optional lastId continues from an earlier page.
 */
#include "api/trend/ATTrendTopicFacade.h"

#include "api/trend/ATTrendClasses.h"

ATTrendTopicFacade::ATTrendTopicFacade()
    : ATMethodFacade({Method::get, "/trend/topic", groupResultClassName<ATTrendClasses, ATTrendTopicResult>})
{}

void ATTrendTopicFacade::topictopicId(int32_t topicId, int32_t limit, std::optional<std::string> lastId,
                                      ATCompletion<ATTrendTopicResult> completion)
{
    call<ATTrendTopicResult>(withObjects({{"topicId", topicId}, {"limit", limit}}, "lastId", lastId),
                             std::move(completion));
}
