/*
 * Sends a news reply: newsReplyId and newsId are required, while images, content and atUserIds go
 * along as optionals.
 */
#include "api/news/ATNewsAddReplyFacade.h"

#include "api/news/ATNewsClasses.h"

ATNewsAddReplyFacade::ATNewsAddReplyFacade()
    : ATMethodFacade({Method::post, "/news/addReply", groupResultClassName<ATNewsClasses, ATNewsAddReplyResult>})
{}

void ATNewsAddReplyFacade::addReplynewsReplyId(int32_t newsReplyId, int32_t newsId, std::optional<std::string> images,
                                               std::optional<std::string> content,
                                               std::optional<std::vector<std::string>> atUserIds,
                                               ATCompletion<ATNewsAddReplyResult> completion)
{
    // images and content have the same type, so the compiler would not notice a name set before
    // the wrong value; add new optional parts as a name followed by its value.
    call<ATNewsAddReplyResult>(withObjects({{"newsReplyId", newsReplyId}, {"newsId", newsId}}, "images", images,
                                           "content", content, "atUserIds", atUserIds),
                               std::move(completion));
}
