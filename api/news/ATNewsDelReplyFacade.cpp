/*
 * Deletes a reply to an article, naming both the reply and the article.
 */
#include "api/news/ATNewsDelReplyFacade.h"

#include "api/news/ATNewsClasses.h"

ATNewsDelReplyFacade::ATNewsDelReplyFacade()
    : ATMethodFacade({Method::post, "/news/delReply", groupResultClassName<ATNewsClasses, ATNewsDelReplyResult>})
{}

void ATNewsDelReplyFacade::delReplynewsReplyId(int32_t newsReplyId, int32_t newsId,
                                               ATCompletion<ATNewsDelReplyResult> completion)
{
    // The method returns nothing itself; the outcome can reach the caller only through completion.
    call<ATNewsDelReplyResult>({{"newsReplyId", newsReplyId}, {"newsId", newsId}}, std::move(completion));
}
