/*
 * Sends a reply or a verdict through one route: three required numbers, among them question, and
 * four optional parts go to the base class together.
 */
#include "api/identify/ATIdentifyReplyFacade.h"

#include "api/identify/ATIdentifyClasses.h"

ATIdentifyReplyFacade::ATIdentifyReplyFacade()
    : ATMethodFacade({Method::post, "/identify/reply", groupResultClassName<ATIdentifyClasses, ATIdentifyReplyResult>})
{}

// The three leading int32_t arguments are easy to mix up: verdict 2 on request 7 has 2 as question
// and 7 as identifyId, with identifyReplyId between them.
void ATIdentifyReplyFacade::replyquestion(int32_t question, int32_t identifyReplyId, int32_t identifyId,
                                          std::optional<std::string> images, std::optional<std::string> content,
                                          std::optional<std::vector<std::string>> report,
                                          std::optional<std::vector<std::string>> atUserIds,
                                          ATCompletion<ATIdentifyReplyResult> completion)
{
    call<ATIdentifyReplyResult>(
        withObjects({{"question", question}, {"identifyReplyId", identifyReplyId}, {"identifyId", identifyId}},
                    "images", images, "content", content, "report", report, "atUserIds", atUserIds),
        std::move(completion));
}
