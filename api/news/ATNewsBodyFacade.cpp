/*
 * Fetches one article, with limit, isWifi and newsId as required numbers and lastId as an
 * optional.
 */
#include "api/news/ATNewsBodyFacade.h"

#include "api/news/ATNewsClasses.h"

ATNewsBodyFacade::ATNewsBodyFacade()
    : ATMethodFacade({Method::get, "/news/body", groupResultClassName<ATNewsClasses, ATNewsBodyResult>})
{}

// The first three arguments are all int32_t, so their order needs care at the call site.
void ATNewsBodyFacade::bodylimit(int32_t limit, int32_t isWifi, int32_t newsId, std::optional<std::string> lastId,
                                 ATCompletion<ATNewsBodyResult> completion)
{
    call<ATNewsBodyResult>(withObjects({{"limit", limit}, {"isWifi", isWifi}, {"newsId", newsId}}, "lastId", lastId),
                           std::move(completion));
}
