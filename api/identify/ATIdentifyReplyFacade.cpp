#include "api/identify/ATIdentifyReplyFacade.h"

#include "api/identify/ATIdentifyClasses.h"

ATIdentifyReplyFacade::ATIdentifyReplyFacade()
    : ATMethodFacade({Method::post, "/identify/reply", groupResultClassName<ATIdentifyClasses, ATIdentifyReplyResult>})
{}

void ATIdentifyReplyFacade::replyquestion(int32_t question, int32_t identifyReplyId, int32_t identifyId,
                                          std::optional<std::string> images, std::optional<std::string> content,
                                          std::optional<std::vector<std::string>> report,
                                          std::optional<std::vector<std::string>> atUserIds,
                                          ATCompletion<ATIdentifyReplyResult> completion)
{
    kit::Json params = kit::Json::object();
    params["question"] = question;
    params["identifyReplyId"] = identifyReplyId;
    params["identifyId"] = identifyId;
    setObject(params, "images", images);
    setObject(params, "content", content);
    setObject(params, "report", report);
    setObject(params, "atUserIds", atUserIds);
    call<ATIdentifyReplyResult>(std::move(params), std::move(completion));
}
