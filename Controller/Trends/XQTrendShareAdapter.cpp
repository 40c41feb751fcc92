/*
 * Connects the trend cells' share service to the application's shared share screen.
 * installTrendShareService registers one adapter object, and from then on a call on
 * XQTrendShareService reaches the matching method of XQShareViewController. The adapter has no
 * state of its own: flags, configuration and targets go straight to the shared instance. It has to
 * be installed before a cell needs the service.
 */
#include "Controller/Trends/XQTrendShareAdapter.h"

#include "Tools/Share/XQShareViewController.h"
#include "View/Base/XQTrendShareService.h"

namespace {

// Passes every call on to the shared share screen, looked up at each call (tests reset it).
class XQTrendShareAdapter final : public XQTrendShareService {
public:
    // The flag is stored by the shared screen and no copy is kept here, so the adapter cannot
    // apply it again if that instance is replaced. The same holds for setIsTrendDetail.
    void setShowReport(bool value) override { share()->setShowReport(value); }
    void setIsTrendDetail(bool value) override { share()->setIsTrendDetail(value); }
    void configShareWithVote(ImagePtr cover, const std::string& trendsId) override
    {
        // The image pointer arrives by value and is moved on, which spares a copy. It must not be
        // used after this call.
        share()->configShareWithVote(std::move(cover), trendsId);
    }
    void configShareWithClockInId(int64_t clockInId, const std::string& title, const std::string& subContent,
                                  const std::string& iconUrl, int64_t userId) override
    {
        share()->configShareWithClockInId(clockInId, title, subContent, iconUrl, userId);
    }
    void configShareWithTrendsId(const std::string& trendsId, const std::string& content,
                                 const std::vector<ImagePtr>& tagImageArray, ImagePtr headImage,
                                 const std::string& userName, ImagePtr coverImage) override
    {
        share()->configShareWithTrendsId(trendsId, content, tagImageArray, std::move(headImage), userName,
                                         std::move(coverImage));
    }
    void configShareWithTrendModel(const ATTrendModel& trend, ImagePtr coverImage) override
    {
        share()->configShareWithTrendModel(trend, std::move(coverImage));
    }
    void configShareWithVideoId(const std::string& videoId, const std::string& content, ImagePtr coverImage) override
    {
        share()->configShareWithVideoId(videoId, content, std::move(coverImage));
    }
    void shareVoteWithTarget(int64_t target, ImagePtr cover, const std::string& trendsId) override
    {
        // The service interface carries the target as a plain number. Callers must pass the value
        // of an XQShareTarget enumerator, because the cast does no range check. The other methods
        // with a target follow the same rule.
        share()->shareVoteWithTarget(static_cast<XQShareTarget>(target), std::move(cover), trendsId);
    }
    void shareClockWithTarget(int64_t target, int64_t clockId, const std::string& title, const std::string& subContent,
                              const std::string& iconUrl, int64_t userId) override
    {
        share()->shareClockWithTarget(static_cast<XQShareTarget>(target), clockId, title, subContent, iconUrl, userId);
    }
    void shareTrendsWithTarget(int64_t target, const std::string& trendsId, const std::string& content,
                               ImagePtr shareImage, ImagePtr coverImage) override
    {
        share()->shareTrendsWithTarget(static_cast<XQShareTarget>(target), trendsId, content, std::move(shareImage),
                                       std::move(coverImage));
    }
    // The second argument picks the overload: a string id goes to the version above, an
    // ATTrendModel comes here.
    void shareTrendsWithTarget(int64_t target, const ATTrendModel& trend, ImagePtr coverImage) override
    {
        share()->shareTrendsWithTarget(static_cast<XQShareTarget>(target), trend, std::move(coverImage));
    }
    void shareVideoWithTarget(int64_t target, const std::string& videoId, const std::string& content,
                              ImagePtr coverImage) override
    {
        share()->shareVideoWithTarget(static_cast<XQShareTarget>(target), videoId, content, std::move(coverImage));
    }
    void configShareWithPostsId(const std::string& postsId, const std::string& title, const std::string& content,
                                ImagePtr coverImage) override
    {
        share()->configShareWithPostsId(postsId, title, content, std::move(coverImage));
    }
    void sharePostsWithTarget(int64_t target, const std::string& postsId, const std::string& title,
                              const std::string& content, ImagePtr coverImage) override
    {
        share()->sharePostsWithTarget(static_cast<XQShareTarget>(target), postsId, title, content,
                                      std::move(coverImage));
    }
    void shareTopicWithTarget(int64_t target, const std::string& forumId, const std::string& title,
                              ImagePtr coverImage) override
    {
        share()->shareTopicWithTarget(static_cast<XQShareTarget>(target), forumId, title, std::move(coverImage));
    }

private:
    // The returned shared_ptr keeps the screen alive until the forwarded call has ended. Storing
    // it in a member would tie the adapter to one instance.
    static std::shared_ptr<XQShareViewController> share() { return XQShareViewController::sharedInstance(); }
};

} // namespace

void installTrendShareService()
{
    // The adapter is handed over as a shared_ptr and no reference to it stays here, so the service
    // decides how long it lives.
    XQTrendShareService::install(std::make_shared<XQTrendShareAdapter>());
}
