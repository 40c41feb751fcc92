/*
 * Posts an accusation to /client/accuse; the three numbers are sent on every call, the two
 * optional texts only when given.
 */
#include "api/client/ATClientAccuseFacade.h"

ATClientAccuseFacade::ATClientAccuseFacade()
    : ATMethodFacade({Method::post, "/client/accuse", resultClassName<ATClientAccuseResult>})
{}

void ATClientAccuseFacade::accusereplyId(int32_t replyId, int32_t type, int32_t accuseId,
                                         std::optional<std::string> content, std::optional<std::string> unionId,
                                         ATCompletion<ATClientAccuseResult> completion)
{
    // With content "spam" and no unionId, the parameters hold replyId, type, accuseId and content,
    // and no unionId key.
    call<ATClientAccuseResult>(withObjects({{"replyId", replyId}, {"type", type}, {"accuseId", accuseId}}, "content",
                                           content, "unionId", unionId),
                               std::move(completion));
}
