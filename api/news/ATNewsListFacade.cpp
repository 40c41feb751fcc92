/*
 * Fetches one page of articles for a newsTitleId, with a limit and an optional lastId.
 */
#include "api/news/ATNewsListFacade.h"

#include "api/news/ATNewsClasses.h"

ATNewsListFacade::ATNewsListFacade()
    : ATMethodFacade({Method::get, "/news/list", groupResultClassName<ATNewsClasses, ATNewsListResult>})
{}

void ATNewsListFacade::listlimit(int32_t limit, int32_t newsTitleId, std::optional<std::string> lastId,
                                 ATCompletion<ATNewsListResult> completion)
{
    // limit and newsTitleId are required pairs; lastId is handed over as an optional beside its
    // name.
    call<ATNewsListResult>(withObjects({{"limit", limit}, {"newsTitleId", newsTitleId}}, "lastId", lastId),
                           std::move(completion));
}
