/*
 * Fetches a page of the identify home, filtered by question and sized by limit.
 */
#include "api/identify/ATIdentifyCenterFacade.h"

#include "api/identify/ATIdentifyClasses.h"

ATIdentifyCenterFacade::ATIdentifyCenterFacade()
    : ATMethodFacade({Method::get, "/identify/center", groupResultClassName<ATIdentifyClasses, ATIdentifyCenterResult>})
{}

void ATIdentifyCenterFacade::centerquestion(int32_t question, int32_t limit, std::optional<std::string> lastId,
                                            ATCompletion<ATIdentifyCenterResult> completion)
{
    // question and limit are both sent whatever their value, while lastId travels as an optional
    // because it may be empty.
    call<ATIdentifyCenterResult>(withObjects({{"question", question}, {"limit", limit}}, "lastId", lastId),
                                 std::move(completion));
}
