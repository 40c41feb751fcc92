#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kit {
class Image;
}
struct ATTrendModel;

// The share operations the trend cell calls, as the application's share service offers them. The
// share service lives with the screens above the cells, so the shell installs it here at start-up;
// without one installed, shares do nothing. Targets: 1 WeChat friends, 2 WeChat Moments, 3 QQ,
// 4 Weibo. Main thread only.
class XQTrendShareService {
public:
    using ImagePtr = std::shared_ptr<kit::Image>;

    virtual ~XQTrendShareService() = default;

    static std::shared_ptr<XQTrendShareService> shared();
    static void install(std::shared_ptr<XQTrendShareService> service);

    virtual void setShowReport(bool value) = 0;
    virtual void setIsTrendDetail(bool value) = 0;

    // The share panel, prepared with the content of its kind.
    virtual void configShareWithVote(ImagePtr cover, const std::string& trendsId) = 0;
    virtual void configShareWithClockInId(int64_t clockInId, const std::string& title, const std::string& subContent,
                                          const std::string& iconUrl, int64_t userId) = 0;
    virtual void configShareWithTrendsId(const std::string& trendsId, const std::string& content,
                                         const std::vector<ImagePtr>& tagImageArray, ImagePtr headImage,
                                         const std::string& userName, ImagePtr coverImage) = 0;
    virtual void configShareWithTrendModel(const ATTrendModel& trend, ImagePtr coverImage) = 0;
    virtual void configShareWithVideoId(const std::string& videoId, const std::string& content,
                                        ImagePtr coverImage) = 0;

    // Straight to a target, without the panel.
    virtual void shareVoteWithTarget(int64_t target, ImagePtr cover, const std::string& trendsId) = 0;
    virtual void shareClockWithTarget(int64_t target, int64_t clockId, const std::string& title,
                                      const std::string& subContent, const std::string& iconUrl, int64_t userId) = 0;
    virtual void shareTrendsWithTarget(int64_t target, const std::string& trendsId, const std::string& content,
                                       ImagePtr shareImage, ImagePtr coverImage) = 0;
    virtual void shareTrendsWithTarget(int64_t target, const ATTrendModel& trend, ImagePtr coverImage) = 0;
    virtual void shareVideoWithTarget(int64_t target, const std::string& videoId, const std::string& content,
                                      ImagePtr coverImage) = 0;
    // A topic's post (the followed-topic row): the panel with `setShowReport` as set, or a target.
    virtual void configShareWithPostsId(const std::string& postsId, const std::string& title,
                                        const std::string& content, ImagePtr coverImage)
    {
        (void)postsId, (void)title, (void)content, (void)coverImage;
    }
    virtual void sharePostsWithTarget(int64_t target, const std::string& postsId, const std::string& title,
                                      const std::string& content, ImagePtr coverImage)
    {
        (void)target, (void)postsId, (void)title, (void)content, (void)coverImage;
    }
    virtual void shareTopicWithTarget(int64_t target, const std::string& forumId, const std::string& title,
                                      ImagePtr coverImage)
    {
        (void)target, (void)forumId, (void)title, (void)coverImage;
    }
};
