#include "api/posts/ATPostsDelFacade.h"

#include "api/posts/ATPostsClasses.h"

ATPostsDelFacade::ATPostsDelFacade()
    : ATMethodFacade({Method::post, "/posts/del", groupResultClassName<ATPostsClasses, ATPostsDelResult>})
{}

void ATPostsDelFacade::delpostsId(int32_t postsId, ATCompletion<ATPostsDelResult> completion)
{
    kit::Json params = kit::Json::object();
    params["postsId"] = postsId;
    call<ATPostsDelResult>(std::move(params), std::move(completion));
}
