#include "api/notice/ATNoticeDelTrendsFacade.h"

#include "api/notice/ATNoticeClasses.h"

ATNoticeDelTrendsFacade::ATNoticeDelTrendsFacade()
    : ATMethodFacade(
          {Method::post, "/notice/delTrends", groupResultClassName<ATNoticeClasses, ATNoticeDelTrendsResult>})
{}

void ATNoticeDelTrendsFacade::delTrendsNoticeTrendsIds(std::optional<kit::Json> NoticeTrendsIds,
                                                       ATCompletion<ATNoticeDelTrendsResult> completion)
{
    kit::Json params = kit::Json::object();
    setObject(params, "NoticeTrendsIds", NoticeTrendsIds);
    call<ATNoticeDelTrendsResult>(std::move(params), std::move(completion));
}
