/*
 * Sends the deletion of one trend to /trend/del, with `trendId` as its sole parameter and no
 * optional ones.
 */
#include "api/trend/ATTrendDelFacade.h"

#include "api/trend/ATTrendClasses.h"

ATTrendDelFacade::ATTrendDelFacade()
    : ATMethodFacade({Method::get, "/trend/del", groupResultClassName<ATTrendClasses, ATTrendDelResult>})
{}

void ATTrendDelFacade::deltrendId(int32_t trendId, ATCompletion<ATTrendDelResult> completion)
{
    call<ATTrendDelResult>({{"trendId", trendId}}, std::move(completion));
}
