/*
 * Publishes a post by gathering the topic id and the optional parts into one parameter object,
 * sent to an endpoint fixed at construction.
 */
#include "api/posts/ATPostsAddFacade.h"

#include "api/posts/ATPostsClasses.h"

ATPostsAddFacade::ATPostsAddFacade()
    : ATMethodFacade({Method::post, "/posts/add", groupResultClassName<ATPostsClasses, ATPostsAddResult>})
{}

void ATPostsAddFacade::addforumId(int32_t forumId, std::optional<std::string> goods, std::optional<std::string> images,
                                  std::optional<std::string> content, std::optional<std::vector<std::string>> atUserIds,
                                  ATCompletion<ATPostsAddResult> completion)
{
    // forumId is always present; the four optional parts follow as key and value pairs, so each
    // key must stay beside its value.
    call<ATPostsAddResult>(withObjects({{"forumId", forumId}}, "goods", goods, "images", images, "content", content,
                                       "atUserIds", atUserIds),
                           std::move(completion));
}
