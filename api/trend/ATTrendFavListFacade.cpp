/*
 * Asks for one page of likes, with the result type tied to the route on construction.
 */
#include "api/trend/ATTrendFavListFacade.h"

#include "api/trend/ATTrendClasses.h"

ATTrendFavListFacade::ATTrendFavListFacade()
    : ATMethodFacade({Method::get, "/trend/favList", groupResultClassName<ATTrendClasses, ATTrendFavListResult>})
{}

void ATTrendFavListFacade::favListtype(int32_t type, int32_t trendId, int32_t limit, std::optional<std::string> lastId,
                                       ATCompletion<ATTrendFavListResult> completion)
{
    // trendId is the only id sent, so type 1 needs the post's id in it.
    call<ATTrendFavListResult>(withObjects({{"type", type}, {"trendId", trendId}, {"limit", limit}}, "lastId", lastId),
                               std::move(completion));
}
