/*
 * Binds tag suggestions to POST /tag/fillTag, with `limit` in the fixed parameters and the
 * optional `tagName` merged in by withObjects under its own name.
 */
#include "api/tag/ATTagFillTagFacade.h"

#include "api/tag/ATTagClasses.h"

ATTagFillTagFacade::ATTagFillTagFacade()
    : ATMethodFacade({Method::post, "/tag/fillTag", groupResultClassName<ATTagClasses, ATTagFillTagResult>})
{}

void ATTagFillTagFacade::fillTaglimit(int32_t limit, std::optional<std::string> tagName,
                                      ATCompletion<ATTagFillTagResult> completion)
{
    call<ATTagFillTagResult>(withObjects({{"limit", limit}}, "tagName", tagName), std::move(completion));
}
