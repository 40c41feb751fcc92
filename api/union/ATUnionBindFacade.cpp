/*
 * Posts a social account's details for binding; expire is required and the four strings are
 * optional.
 */
#include "api/union/ATUnionBindFacade.h"

#include "api/union/ATUnionClasses.h"

ATUnionBindFacade::ATUnionBindFacade()
    : ATMethodFacade({Method::post, "/union/bind", groupResultClassName<ATUnionClasses, ATUnionBindResult>})
{}

void ATUnionBindFacade::bindexpire(int32_t expire, std::optional<std::string> refreshToken,
                                   std::optional<std::string> type, std::optional<std::string> accessToken,
                                   std::optional<std::string> openId, ATCompletion<ATUnionBindResult> completion)
{
    // Each string is paired with its own name here. In the signature the four share one type, so a
    // caller that swaps accessToken and refreshToken still compiles.
    call<ATUnionBindResult>(withObjects({{"expire", expire}}, "refreshToken", refreshToken, "type", type, "accessToken",
                                        accessToken, "openId", openId),
                            std::move(completion));
}
