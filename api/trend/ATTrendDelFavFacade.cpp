/*
 * Withdraws a like through /trend/delFav, taking the same single `trendId` as the like call in
 * ATTrendAddFavFacade.
 */
#include "api/trend/ATTrendDelFavFacade.h"

#include "api/trend/ATTrendClasses.h"

ATTrendDelFavFacade::ATTrendDelFavFacade()
    : ATMethodFacade({Method::get, "/trend/delFav", groupResultClassName<ATTrendClasses, ATTrendDelFavResult>})
{}

void ATTrendDelFavFacade::delFavtrendId(int32_t trendId, ATCompletion<ATTrendDelFavResult> completion)
{
    call<ATTrendDelFavResult>({{"trendId", trendId}}, std::move(completion));
}
