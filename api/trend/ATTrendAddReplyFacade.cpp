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
    kit::Json params = kit::Json::object();
    params["trendReplyId"] = trendReplyId;
    params["trendId"] = trendId;
    setObject(params, "images", images);
    setObject(params, "content", content);
    setObject(params, "atUserIds", atUserIds);
    call<ATTrendAddReplyResult>(std::move(params), std::move(completion));
}
