/*
 * Posts a reply to /trend/addReply, naming both the trend and the reply being answered, and passes
 * the completion on to the shared `call`.
 */
#include "api/trend/ATTrendAddReplyFacade.h"

#include "api/trend/ATTrendClasses.h"

ATTrendAddReplyFacade::ATTrendAddReplyFacade()
    : ATMethodFacade({Method::post, "/trend/addReply", groupResultClassName<ATTrendClasses, ATTrendAddReplyResult>})
{}

void ATTrendAddReplyFacade::addReplytrendReplyId(int32_t trendReplyId, int32_t trendId,
                                                 std::optional<std::string> images, std::optional<std::string> content,
                                                 std::optional<std::vector<std::string>> atUserIds,
                                                 ATCompletion<ATTrendAddReplyResult> completion)
{
    // Both ids go into the fixed set on each call, while pictures, text and mentioned members are
    // optional and merged by name.
    call<ATTrendAddReplyResult>(withObjects({{"trendReplyId", trendReplyId}, {"trendId", trendId}}, "images", images,
                                            "content", content, "atUserIds", atUserIds),
                                std::move(completion));
}
