#include "api/news/ATNewsDelReplyFacade.h"

#include "api/news/ATNewsClasses.h"

ATNewsDelReplyFacade::ATNewsDelReplyFacade()
    : ATMethodFacade({Method::post, "/news/delReply", groupResultClassName<ATNewsClasses, ATNewsDelReplyResult>})
{}

void ATNewsDelReplyFacade::delReplynewsReplyId(int32_t newsReplyId, int32_t newsId,
                                               ATCompletion<ATNewsDelReplyResult> completion)
{
    kit::Json params = kit::Json::object();
    params["newsReplyId"] = newsReplyId;
    params["newsId"] = newsId;
    call<ATNewsDelReplyResult>(std::move(params), std::move(completion));
}
