/*
 * Posts a set of notice ids for deletion, with the endpoint and result class fixed at
 * construction.
 */
#include "api/notice/ATNoticeDelTrendsFacade.h"

#include "api/notice/ATNoticeClasses.h"

ATNoticeDelTrendsFacade::ATNoticeDelTrendsFacade()
    : ATMethodFacade(
          {Method::post, "/notice/delTrends", groupResultClassName<ATNoticeClasses, ATNoticeDelTrendsResult>})
{}

void ATNoticeDelTrendsFacade::delTrendsNoticeTrendsIds(std::optional<kit::Json> NoticeTrendsIds,
                                                       ATCompletion<ATNoticeDelTrendsResult> completion)
{
    // The ids are the only parameter and are optional, so the request starts from an empty JSON
    // object for withObjects to extend.
    call<ATNoticeDelTrendsResult>(withObjects(kit::Json::object(), "NoticeTrendsIds", NoticeTrendsIds),
                                  std::move(completion));
}
