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
    kit::Json params = kit::Json::object();
    params["replyId"] = replyId;
    params["postsId"] = postsId;
    setObject(params, "images", images);
    setObject(params, "content", content);
    setObject(params, "atUserIds", atUserIds);
    call<ATPostsAddReplyResult>(std::move(params), std::move(completion));
}
