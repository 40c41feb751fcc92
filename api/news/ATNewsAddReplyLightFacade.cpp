/*
 * Likes one reply to an article by sending its id together with the article's.
 */
#include "api/news/ATNewsAddReplyLightFacade.h"

#include "api/news/ATNewsClasses.h"

ATNewsAddReplyLightFacade::ATNewsAddReplyLightFacade()
    : ATMethodFacade(
          {Method::post, "/news/addReplyLight", groupResultClassName<ATNewsClasses, ATNewsAddReplyLightResult>})
{}

void ATNewsAddReplyLightFacade::addReplyLightnewsReplyId(int32_t newsReplyId, int32_t newsId,
                                                         ATCompletion<ATNewsAddReplyLightResult> completion)
{
    // Reply 5 under article 9 is passed on as newsReplyId 5 and newsId 9.
    call<ATNewsAddReplyLightResult>({{"newsReplyId", newsReplyId}, {"newsId", newsId}}, std::move(completion));
}
