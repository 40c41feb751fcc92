/*
 * Sends a reply with its target ids and optional content to an endpoint fixed at construction; the
 * completion receives a reply model.
 */
#include "api/posts/ATPostsAddReplyFacade.h"

#include "api/posts/ATPostsClasses.h"

ATPostsAddReplyFacade::ATPostsAddReplyFacade()
    : ATMethodFacade({Method::post, "/posts/addReply", groupResultClassName<ATPostsClasses, ATPostsAddReplyResult>})
{}

void ATPostsAddReplyFacade::addReplyreplyId(int32_t replyId, int32_t postsId, std::optional<std::string> images,
                                            std::optional<std::string> content,
                                            std::optional<std::vector<std::string>> atUserIds,
                                            ATCompletion<ATPostsAddReplyResult> completion)
{
    // Both ids are plain integers and are sent every time, so replyId is present even when the
    // reply is to the post itself.
    call<ATPostsAddReplyResult>(withObjects({{"replyId", replyId}, {"postsId", postsId}}, "images", images, "content",
                                            content, "atUserIds", atUserIds),
                                std::move(completion));
}
