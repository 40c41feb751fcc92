/*
 * Posts a reply to /sell/addReply, with ids that are always sent and content that is optional.
 */
#include "api/sell/ATSellAddReplyFacade.h"

#include "api/sell/ATSellClasses.h"

ATSellAddReplyFacade::ATSellAddReplyFacade()
    : ATMethodFacade({Method::post, "/sell/addReply", groupResultClassName<ATSellClasses, ATSellAddReplyResult>})
{}

void ATSellAddReplyFacade::addReplysellReplyId(int32_t sellReplyId, int32_t sellId, std::optional<std::string> images,
                                               std::optional<std::string> content,
                                               std::optional<std::vector<std::string>> atUserIds,
                                               ATCompletion<ATSellAddReplyResult> completion)
{
    // withObjects takes the optional values as alternating names and values, so each key must
    // stand right before its own value. atUserIds is a list of strings, unlike images and content.
    call<ATSellAddReplyResult>(withObjects({{"sellReplyId", sellReplyId}, {"sellId", sellId}}, "images", images,
                                           "content", content, "atUserIds", atUserIds),
                               std::move(completion));
}
