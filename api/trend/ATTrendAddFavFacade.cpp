/*
 * Sends the like of one trend to /trend/addFav, with `trendId` as its sole parameter and no
 * optional ones to merge.
 */
#include "api/trend/ATTrendAddFavFacade.h"

#include "api/trend/ATTrendClasses.h"

ATTrendAddFavFacade::ATTrendAddFavFacade()
    : ATMethodFacade({Method::get, "/trend/addFav", groupResultClassName<ATTrendClasses, ATTrendAddFavResult>})
{}

void ATTrendAddFavFacade::addFavtrendId(int32_t trendId, ATCompletion<ATTrendAddFavResult> completion)
{
    call<ATTrendAddFavResult>({{"trendId", trendId}}, std::move(completion));
}
