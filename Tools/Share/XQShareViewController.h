#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/trend/ATTrendModel.h"
#include "Tools/Share/XQShareTypes.h"
#include "ui/XQViewController.h"

namespace kit {
class Button;
class Image;
class View;
class Window;
class BlurView;
} // namespace kit
class XQActionSheetView;

// The one share service of the application. A content page hands it one piece of content, either
// through a configure operation (the content is kept and the share sheet opens; the member picks
// a target) or through a direct share operation with a target. It builds the title, description,
// link and pictures of the content and sends them through the WeChat, QQ and Weibo SDKs.
//
// Main thread only. Used only as the shared instance; its own screen view is never shown.
class XQShareViewController final : public XQViewController {
public:
    static std::shared_ptr<XQShareViewController> sharedInstance();
    // Has the in-app web screen's "shareH5" event share the page through the shared instance
    // (start-up).
    static void registerWebShare();
    // Tests: drops the shared instance (its sheet window goes with it).
    static void resetForTesting();

    ~XQShareViewController() override;

    // --- Configure operations: keep the content, then open the sheet ---------------------------------
    void configShareWithTrendsId(const std::string& trendsId, const std::string& content,
                                 const std::vector<std::shared_ptr<kit::Image>>& tagImageArray,
                                 std::shared_ptr<kit::Image> headImage, const std::string& userName,
                                 std::shared_ptr<kit::Image> coverImage);
    void configShareWithTrendModel(const ATTrendModel& trendModel, std::shared_ptr<kit::Image> coverImage);
    void configShareWithVote(std::shared_ptr<kit::Image> vote, const std::string& trendsId);
    void configShareWithVideoId(const std::string& videoId, const std::string& content,
                                std::shared_ptr<kit::Image> coverImage);
    void configShareWithClockInId(int64_t clockInId, const std::string& title, const std::string& subContent,
                                  const std::string& iconUrl, int64_t userId);
    // The sheet opens only when `showShareView` is set (a page that sends with its own buttons
    // calls transToShareByShareTarget once it has what it needs).
    void configShareWithNewsId(const std::string& newsId, const std::string& title, const std::string& content,
                               const std::string& imageUrl, bool showShareView);
    void configShareWithSellId(int64_t sellId, const std::string& title, const std::string& content,
                               const std::string& imageUrl);
    void configShareWithIdentifyId(int64_t identifyId, const std::string& title, const std::string& content,
                                   const std::string& imageUrl);
    void configShareWithPostsId(const std::string& postsId, const std::string& title, const std::string& content,
                                std::shared_ptr<kit::Image> coverImage);
    void configShareWithRoomId(int64_t roomId, const std::string& title, const std::string& content);
    void configShareWithReportId(int64_t reportId, const std::string& title, const std::string& content);
    // A web page; the sheet opens once its picture has arrived.
    void configShareWithH5(const std::string& url, const std::string& title, const std::string& content,
                           const std::string& imageUrl);
    void configShareFromAbout();

    // --- Direct share operations: keep the content and send it to `target` ----------------------------
    void shareTrendsWithTarget(XQShareTarget target, const std::string& trendsId, const std::string& content,
                               std::shared_ptr<kit::Image> shareImage, std::shared_ptr<kit::Image> coverImage);
    void shareTrendsWithTarget(XQShareTarget target, const ATTrendModel& trendModel,
                               std::shared_ptr<kit::Image> coverImage);
    void shareVoteWithTarget(XQShareTarget target, std::shared_ptr<kit::Image> coverImage, const std::string& trendsId);
    void shareVideoWithTarget(XQShareTarget target, const std::string& videoId, const std::string& content,
                              std::shared_ptr<kit::Image> coverImage);
    void shareClockWithTarget(XQShareTarget target, int64_t clockId, const std::string& title,
                              const std::string& subContent, const std::string& iconUrl, int64_t userId);
    void shareTopicWithTarget(XQShareTarget target, const std::string& forumId, const std::string& title,
                              std::shared_ptr<kit::Image> coverImage);
    void sharePostsWithTarget(XQShareTarget target, const std::string& postsId, const std::string& title,
                              const std::string& content, std::shared_ptr<kit::Image> coverImage);
    void shareInviteCodeWithTarget(XQShareTarget target, const std::string& userName, const std::string& inviteCode,
                                   std::shared_ptr<kit::Image> headerImage);
    // The application itself; the target's operation runs 0.2 s later.
    void shareAppWithTarget(XQShareTarget target);

    // --- Per-target operations (the sheet's buttons) ---------------------------------------------------
    void shareWeChatSession();
    void shareWeChatTimeLine();
    void shareQQ();
    void shareWeibo();

    // Builds and sends the current share to the target; a number outside the targets does nothing.
    void transToShareByShareTarget(XQShareTarget target);
    // The link of the current share.
    std::string getShareUrl() const;
    // Records the analytics event `eventId` with the target's "version_2" value.
    void shareWithTarget(XQShareTarget target, const std::string& eventId);
    // Fetches the held trend model's photos (each with a time limit), composes the share picture
    // from those that arrived and runs `completion`; shows "图片下载失败" and runs nothing when a
    // photo failed or none arrived.
    void downloadTrendImagesFinish(std::function<void()> completion);

    bool isTrendDetail() const { return isTrendDetail_; }
    void setIsTrendDetail(bool value) { isTrendDetail_ = value; }
    std::shared_ptr<kit::Image> logoImage() const { return logoImage_; }
    void setLogoImage(std::shared_ptr<kit::Image> image) { logoImage_ = std::move(image); }

    // --- The share sheet ------------------------------------------------------------------------------
    void showShareView();
    void hideShare();
    void bgViewTaped() { hideShare(); }
    bool showReport() const { return showReport_; }
    // The report sheet "举报" opened, once one was.
    const std::shared_ptr<XQActionSheetView>& actionSheetView() const { return actionSheetView_; }
    void setShowReport(bool showReport);
    void showReportSheet();
    bool isAppear() const { return isAppear_; }

    // --- What the current share holds (read by tests and the sheet) ---------------------------------
    XQShareType shareType() const { return shareType_; }
    const std::string& title() const { return title_; }
    const std::string& subContent() const { return subContent_; }
    std::shared_ptr<kit::Image> image() const { return image_; }
    std::shared_ptr<kit::Image> trendsCoverImage() const { return trendsCoverImage_; }
    bool holdsTrendModel() const { return trendModel_.has_value(); }

    // The sheet's views.
    std::shared_ptr<kit::Window> shareWindow() const { return shareWindow_; }
    std::shared_ptr<kit::View> mainView() const;
    double mainViewHeight() const { return mainViewHeight_; }

    // How long a composition waits for each photo before it goes on with those that arrived.
    static constexpr double kTrendImageTimeLimit = 15.0;

protected:
    friend class kit::Creation;
    XQShareViewController();

private:
    struct ShareKind;
    struct TargetKind;
    // The row of the share-type table for `type`, and of the target table for `target` (null for a
    // number outside the targets).
    static const ShareKind& kindOf(XQShareType type);
    static const TargetKind* targetOf(XQShareTarget target);

    void initTencentIfNeed();
    void loadLogoImage();
    void setupShareView();
    void layoutShareView(bool shown);
    // Starts a share of `type`: sets the common fields, forgets the held trend model and any
    // picture fetch of an earlier share.
    void beginShare(XQShareType type, std::string title, std::string subContent, std::shared_ptr<kit::Image> image);
    // Fetches a picture for the current share; `done` runs with the picture (null on failure)
    // only when the share it was started for is still the current one.
    void fetchPicture(const std::string& url, std::function<void(std::shared_ptr<kit::Image>)> done);
    void loadSharePicture(const std::string& url);
    void commonShareAppConfig();
    bool checkTargetInstalled(XQShareTarget target);
    void recordShareEvent(XQShareTarget target);
    std::string thumbData() const;
    void sendWeChat(XQShareTarget target);
    void sendQQ(XQShareTarget target);
    void sendWeibo(XQShareTarget target);

    XQShareType shareType_ = XQShareType::trendPhoto;
    std::string trendsId_;
    std::string newsId_;
    int64_t sellId_ = 0;
    int64_t identifyId_ = 0;
    std::string inviteCode_;
    std::string forumId_;
    std::string postsId_;
    int64_t clockInId_ = 0;
    int64_t userId_ = 0;
    int64_t roomId_ = 0;
    int64_t reportId_ = 0;
    std::string h5Url_;
    std::string title_;
    std::string subContent_;
    std::shared_ptr<kit::Image> image_;
    std::shared_ptr<kit::Image> trendsCoverImage_;
    std::optional<ATTrendModel> trendModel_;
    bool isTrendDetail_ = false;
    bool showReport_ = false;
    bool isAppear_ = false;
    bool showActionSheetView_ = false;
    std::shared_ptr<kit::Image> logoImage_;
    bool tencentReady_ = false;
    uint64_t shareGeneration_ = 0; // a new share makes late pictures of older ones stale

    std::shared_ptr<kit::Window> shareWindow_;
    std::shared_ptr<kit::View> backgroundView_;
    std::shared_ptr<kit::BlurView> mainView_;
    std::shared_ptr<kit::View> shareButtonsContainer_;
    std::shared_ptr<kit::Button> weixinButton_;
    std::shared_ptr<kit::Button> weixinMomentsButton_;
    std::shared_ptr<kit::Button> sinaButton_;
    std::shared_ptr<kit::Button> qqButton_;
    std::shared_ptr<kit::View> line_;
    std::shared_ptr<kit::Button> reportButton_;
    std::shared_ptr<kit::View> boldLine_;
    std::shared_ptr<kit::Button> cancelButton_;
    double mainViewHeight_ = 150;
    std::shared_ptr<XQActionSheetView> actionSheetView_;
};
