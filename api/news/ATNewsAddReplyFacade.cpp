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
    kit::Json params = kit::Json::object();
    params["newsReplyId"] = newsReplyId;
    params["newsId"] = newsId;
    setObject(params, "images", images);
    setObject(params, "content", content);
    setObject(params, "atUserIds", atUserIds);
    call<ATNewsAddReplyResult>(std::move(params), std::move(completion));
}
