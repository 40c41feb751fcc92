/*
 * Ties the reply deletion route to a typed call: the constructor hands the base class the route
 * and result type, and the method supplies the two parameters.
 */
#include "api/identify/ATIdentifyDelReplyFacade.h"

#include "api/identify/ATIdentifyClasses.h"

ATIdentifyDelReplyFacade::ATIdentifyDelReplyFacade()
    : ATMethodFacade(
          {Method::post, "/identify/delReply", groupResultClassName<ATIdentifyClasses, ATIdentifyDelReplyResult>})
{}

// Both ids are int32_t, so swapped arguments still compile; the reply's id comes first.
void ATIdentifyDelReplyFacade::delReplyidentifyReplyId(int32_t identifyReplyId, int32_t identifyId,
                                                       ATCompletion<ATIdentifyDelReplyResult> completion)
{
    call<ATIdentifyDelReplyResult>({{"identifyReplyId", identifyReplyId}, {"identifyId", identifyId}},
                                   std::move(completion));
}
