/*
 * Turns the like state a screen has already set into the matching add or delete request. Each
 * method reads isFav, picks one of two facades and passes it a completion built by reportRefusal()
 * or reportOutcome(). The completions own what they capture and use neither the service nor the
 * model, so both calls return without keeping any state here.
 */
#include "core/XQCommonService.h"
#include "kit/base/Json.h"

#include "api/posts/ATPostsDelFavFacade.h"
#include "api/posts/ATPostsFavFacade.h"
#include "api/posts/ATPostsModel.h"
#include "api/trend/ATTrendAddFavFacade.h"
#include "api/trend/ATTrendDelFavFacade.h"
#include "api/trend/ATTrendModel.h"
#include "core/KQUtilToast.h"

namespace {

// A refusal shows the server's message. After a transport failure there is no result: the client
// already showed its own toast or recorded the timeout, so no second, empty toast is shown.
template <class R> ATCompletion<R> reportRefusal(std::shared_ptr<kit::View> view)
{
    // Holding the view by shared pointer keeps it alive for the toast for as long as the
    // completion exists, even if the screen has let go of it.
    return [view = std::move(view)](std::shared_ptr<R> result, std::optional<kit::Error>,
                                    std::shared_ptr<const kit::Json>) {
        if (result && result->status != 200)
            KQUtil::showText(result->msg, view);
    };
}

// The same toast, then the outcome for a screen that rolls its optimistic change back.
template <class R> ATCompletion<R> reportOutcome(std::shared_ptr<kit::View> view, std::function<void(bool)> answered)
{
    return [view = std::move(view), answered = std::move(answered)](
               std::shared_ptr<R> result, std::optional<kit::Error>, std::shared_ptr<const kit::Json>) {
        // Without a result this is false as well, so a failed transport and a refusal both reach
        // the callback as not accepted. Status 200 gives true and no toast; status 403 gives the
        // toast and false; no result gives false alone.
        bool accepted = result && result->status == 200;
        if (result && !accepted)
            KQUtil::showText(result->msg, view);
        // Calling an empty std::function throws, so a caller may pass none.
        if (answered)
            answered(accepted);
    };
}

} // namespace

XQCommonService& XQCommonService::sharedInstance()
{
    static XQCommonService instance;
    return instance;
}

void XQCommonService::fav(const ATTrendModel& trend, std::shared_ptr<kit::View> view)
{
    // isFav is the wanted state, not the one before the tap: 1 sends the add request, 0 the delete
    // request. Calling this before the model is flipped would send the opposite one.
    if (trend.isFav != 0)
        ATTrendAddFavFacade().addFavtrendId(trend.trendId, reportRefusal<ATTrendAddFavResult>(std::move(view)));
    else
        ATTrendDelFavFacade().delFavtrendId(trend.trendId, reportRefusal<ATTrendDelFavResult>(std::move(view)));
}

void XQCommonService::fav(const ATTrendModel& trend, std::shared_ptr<kit::View> view,
                          std::function<void(bool accepted)> answered)
{
    // Same choice as the overload without a callback. The callback is moved into the completion,
    // so whatever it captures must stay valid until the answer comes.
    if (trend.isFav != 0)
        ATTrendAddFavFacade().addFavtrendId(trend.trendId,
                                            reportOutcome<ATTrendAddFavResult>(std::move(view), std::move(answered)));
    else
        ATTrendDelFavFacade().delFavtrendId(trend.trendId,
                                            reportOutcome<ATTrendDelFavResult>(std::move(view), std::move(answered)));
}

void XQCommonService::favPosts(const ATPostsModel& post, std::shared_ptr<kit::View> view)
{
    // Non-zero adds and zero deletes, as for trends, but with the posts facades and postsId.
    if (post.isFav != 0)
        ATPostsFavFacade().favpostsId(post.postsId, reportRefusal<ATPostsFavResult>(std::move(view)));
    else
        ATPostsDelFavFacade().delFavpostsId(post.postsId, reportRefusal<ATPostsDelFavResult>(std::move(view)));
}

void XQCommonService::favPosts(const ATPostsModel& post, std::shared_ptr<kit::View> view,
                               std::function<void(bool accepted)> answered)
{
    if (post.isFav != 0)
        ATPostsFavFacade().favpostsId(post.postsId,
                                      reportOutcome<ATPostsFavResult>(std::move(view), std::move(answered)));
    else
        ATPostsDelFavFacade().delFavpostsId(post.postsId,
                                            reportOutcome<ATPostsDelFavResult>(std::move(view), std::move(answered)));
}
