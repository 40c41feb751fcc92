/*
 * Holds one current share at a time and turns it into messages for WeChat, QQ and Weibo. A
 * configure operation fills the share through beginShare and opens the share view, from which a
 * target is picked; a direct operation fills it and sends to a given target at once. Both end in
 * transToShareByShareTarget, which builds the message from the shared title, text, picture and
 * type. Pictures arrive asynchronously, so a generation counter ties each download to the share
 * that asked for it. The share type decides the link, the thumbnail and the analytics event.
 */
#include "Controller/Share/XQShareViewController.h"

#include <algorithm>

#include "kit/base/Dispatch.h"
#include "kit/base/Text.h"
#include "kit/graphics/Image.h"
#include "kit/net/ImageLoader.h"
#include "kit/services/QQSDK.h"
#include "kit/services/WeChatSDK.h"
#include "kit/services/WeiboSDK.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/Window.h"

#include "api/AppSettings.h"
#include "core/KQUtil.h"
#include "core/XQAnalytics.h"
#include "core/XQDefaultModel.h"
#include "Controller/Share/XQShareImageComposer.h"
#include "Util/XQMarginManager.h"
#include "ui/XQWebViewController.h"

namespace {

constexpr const char* kTrendTitle = "我分享了来自“Kiv”的照片";
constexpr const char* kDefaultContent = "最Kiv的运动×潮流×装备";
constexpr const char* kAppTitle = "这里有最Kiv的运动×潮流×装备，你也赶快加入吧！";
constexpr const char* kVoteTitle = "您的好友邀请您来投票";
constexpr const char* kVoteContent = "分享来自“Kiv”的投票";
constexpr const char* kVideoTitle = "我分享了来自「Kiv」的小视频";
constexpr const char* kTopicSessionTitle = "分享了来自“Kiv”的话题";
constexpr const char* kWeiboTrendText = "我分享了来自“Kiv”的照片，快来围观哦>>";
constexpr const char* kWeiboSuffix = "（分享自 @KivAPP）";
constexpr const char* kNoWeChat = "您的设备没有安装微信";
constexpr const char* kNoQQ = "您的设备没有安装QQ";
constexpr double kThumbSide = 70;
constexpr double kJpegQuality = 0.8;

// The single place where the instance is kept, so that sharedInstance and resetForTesting work on
// the same pointer.
std::shared_ptr<XQShareViewController>& sharedSlot()
{
    static std::shared_ptr<XQShareViewController> instance;
    return instance;
}

// The first 50 characters of a text of 51 or more.
std::string cutTo50(const std::string& text)
{
    // Length is counted in UTF-16 units, so an emoji outside the basic plane counts as two of the
    // 50.
    if (kit::utf16Length(text) <= 50)
        return text;
    return kit::utf16Substring(text, 0, 50);
}

// A missing picture becomes empty data, so callers can build a message without testing for null.
std::string jpeg(const std::shared_ptr<kit::Image>& image)
{
    return image ? image->jpegData(kJpegQuality) : std::string();
}

void toastInKeyWindow(const std::string& text)
{
    KQUtil::showText(text, kit::Window::keyWindow());
}

// The target numbers used throughout: 1 is a WeChat chat, 2 the WeChat timeline, 3 QQ and 4 Weibo.
// Null for anything else makes shareWithTarget record nothing.
const char* targetValue(int64_t target)
{
    switch (target) {
    case 1: return "extendWechat";
    case 2: return "extendWechatMoment";
    case 3: return "extendQQ";
    case 4: return "extendWeibo";
    default: return nullptr;
    }
}

std::shared_ptr<kit::Image> shareLogo()
{
    return XQShareImageComposer::namedOrStandIn("icon_sharelogo", {60, 60});
}

} // namespace

std::shared_ptr<XQShareViewController> XQShareViewController::sharedInstance()
{
    auto& instance = sharedSlot();
    if (!instance) {
        // The setup calls follow creation instead of sitting in the constructor, because
        // loadLogoImage uses shared_from_this, which works only once a shared pointer owns the
        // object.
        instance = kit::create<XQShareViewController>();
        instance->setupShareView();
        instance->setShowReport(false);
        instance->loadLogoImage();
        instance->initTencentIfNeed();
    }
    return instance;
}

void XQShareViewController::registerWebShare()
{
    // The handler looks the instance up when it is called, so registering builds no controller,
    // and the handler still works after resetForTesting has dropped one.
    XQWebViewController::setShareH5Handler([](const std::string& url, const std::string& title,
                                              const std::string& content, const std::string& imageUrl) {
        sharedInstance()->configShareWithH5(url, title, content, imageUrl);
    });
}

void XQShareViewController::resetForTesting()
{
    auto& instance = sharedSlot();
    // Hidden first, so the window does not stay visible if something else still holds it. The next
    // sharedInstance call builds a fresh controller.
    if (instance && instance->shareWindow_)
        instance->shareWindow_->setHidden(true);
    instance.reset();
}

XQShareViewController::XQShareViewController() = default;
XQShareViewController::~XQShareViewController() = default;

void XQShareViewController::initTencentIfNeed()
{
    if (tencentReady_)
        return;
    tencentReady_ = true;
    auto& qq = kit::QQSDK::shared();
    // tencentReady_ covers this instance only, while the SDK object is shared; asking it as well
    // avoids a second registration when a new instance is made.
    if (!qq.isRegistered())
        qq.registerApp(AppSettings::shared().value("qqAppId"));
}

void XQShareViewController::loadLogoImage()
{
    std::string url = AppSettings::shared().value("shareLogoUrl");
    // Without a configured address logoImage_ stays unset, and shareVideoWithTarget then has no
    // picture to fall back on.
    if (url.empty())
        return;
    std::weak_ptr<XQShareViewController> weakSelf = std::static_pointer_cast<XQShareViewController>(shared_from_this());
    kit::net::ImageLoader::shared().loadImage(
        url, kit::net::ImageLoader::retryFailed, nullptr,
        [weakSelf](std::shared_ptr<kit::Image> image, const std::optional<kit::Error>& error, kit::net::ImageCacheType,
                   bool finished, const std::string&) {
            auto self = weakSelf.lock();
            // Interim and failed answers are ignored, so logoImage_ holds either nothing or a
            // completely loaded picture.
            if (self && finished && !error && image)
                self->logoImage_ = image;
        });
}

// --- The current share ---------------------------------------------------------------------------------

void XQShareViewController::beginShare(int64_t type, std::string title, std::string subContent,
                                       std::shared_ptr<kit::Image> image)
{
    // Makes downloads of the previous share stale. If share 4 asked for a picture and share 5
    // begins before it arrives, the callback compares 4 with 5 and drops the picture.
    ++shareGeneration_;
    shareType_ = type;
    title_ = std::move(title);
    subContent_ = std::move(subContent);
    image_ = std::move(image);
    // A model left from an earlier trend would make the timeline and Weibo compose that trend's
    // photos. Callers that share a model therefore set it after this call. The ids are not
    // cleared, since getShareUrl reads only those belonging to the current type.
    trendModel_.reset();
}

// Calls `done` at most once for a finished download, with null when it failed. When the controller
// is gone or another share has begun, `done` is not called at all, so callers must not rely on it
// for clean-up.
void XQShareViewController::fetchPicture(const std::string& url, std::function<void(std::shared_ptr<kit::Image>)> done)
{
    // Taken at the time of asking, so this must run after beginShare; a fetch started before it
    // would be discarded as stale.
    uint64_t generation = shareGeneration_;
    std::weak_ptr<XQShareViewController> weakSelf = std::static_pointer_cast<XQShareViewController>(shared_from_this());
    kit::net::ImageLoader::shared().loadImage(
        url, kit::net::ImageLoader::retryFailed, nullptr,
        [weakSelf, generation, done](std::shared_ptr<kit::Image> image, const std::optional<kit::Error>& error,
                                     kit::net::ImageCacheType, bool finished, const std::string&) {
            if (!finished)
                return;
            auto self = weakSelf.lock();
            // A late picture never reaches a share that was configured after it was asked for.
            if (!self || self->shareGeneration_ != generation)
                return;
            done(error ? nullptr : image);
        });
}

// Fetches the picture at `url` (when there is one) to share in place of the current one.
void XQShareViewController::loadSharePicture(const std::string& url)
{
    if (url.empty())
        return;
    std::weak_ptr<XQShareViewController> weakSelf = std::static_pointer_cast<XQShareViewController>(shared_from_this());
    fetchPicture(url, [weakSelf](std::shared_ptr<kit::Image> image) {
        auto self = weakSelf.lock();
        // A failed download keeps the picture set by beginShare, such as the logo of a clock-in. A
        // message sent before the download ends also carries that earlier picture.
        if (self && image)
            self->image_ = image;
    });
}

// Builds the link from the type and the id stored for it. Type 2 with sellId_ 15 gives the web
// host followed by "/sell/share?sellId=15". Types 10 to 12 live on the second host, and votes and
// videos use the trend page with their id in trendsId_.
std::string XQShareViewController::getShareUrl() const
{
    const auto& settings = AppSettings::shared();
    std::string web = settings.value("shareWebHost");
    std::string second = settings.value("shareSecondWebHost");
    switch (shareType_) {
    case 0:
    case 6:
    case 9: return web + "/trend/share?trendId=" + trendsId_;
    case 1: return web + "/news/share?newsId=" + newsId_;
    case 2: return web + "/sell/share?sellId=" + std::to_string(sellId_);
    case 3: return web + "/identify/share?identifyId=" + std::to_string(identifyId_);
    case 4: return web + "/client/barcode";
    case 5: {
        // The invite address comes from the held configuration; without one, the result is the
        // bare invite code.
        auto init = XQDefaultModel::sharedInstance().iniModel();
        return (init ? init->invitateCodeUrl : std::string()) + inviteCode_;
    }
    case 7: return web + "/posts/shareForum?forumId=" + forumId_;
    case 8: return web + "/posts/share?postsId=" + postsId_;
    case 10:
        return second + "/clockIn/share?clockInId=" + std::to_string(clockInId_) + "&userId=" + std::to_string(userId_);
    case 11: return second + "/room/share?roomId=" + std::to_string(roomId_);
    case 12: return second + "/room/solveShare?template=0&solveId=" + std::to_string(reportId_);
    // Type 13, a web page's own share, brings its complete address along.
    default: return h5Url_;
    }
}

// --- Configure operations ---------------------------------------------------------------------------------

void XQShareViewController::configShareWithTrendsId(const std::string& trendsId, const std::string&,
                                                    const std::vector<std::shared_ptr<kit::Image>>& tagImageArray,
                                                    std::shared_ptr<kit::Image> headImage, const std::string& userName,
                                                    std::shared_ptr<kit::Image> coverImage)
{
    // The composed picture is what the timeline and Weibo send; the cover kept below serves as the
    // thumbnail of link messages.
    beginShare(0, kTrendTitle, kDefaultContent,
               KQUtil::genSharedImageWithTagImages(tagImageArray, headImage, userName));
    trendsId_ = trendsId;
    trendsCoverImage_ = std::move(coverImage);
    showShareView();
}

void XQShareViewController::configShareWithTrendModel(const ATTrendModel& trendModel,
                                                      std::shared_ptr<kit::Image> coverImage)
{
    // The cover is copied here and moved only afterwards, since both image_ and trendsCoverImage_
    // need it. Moving it in this call would leave the thumbnail empty.
    beginShare(0, kTrendTitle, kDefaultContent, coverImage);
    trendsId_ = std::to_string(trendModel.trendId);
    trendsCoverImage_ = std::move(coverImage);
    // Marks the share as one whose photos still have to be composed. shareWeChatTimeLine and
    // shareWeibo test for it, and beginShare would clear it if it were set earlier.
    trendModel_ = trendModel;
    showShareView();
}

void XQShareViewController::configShareWithVote(std::shared_ptr<kit::Image> vote, const std::string& trendsId)
{
    beginShare(6, kVoteTitle, kVoteContent, std::move(vote));
    trendsId_ = trendsId;
    showShareView();
}

void XQShareViewController::configShareWithVideoId(const std::string& videoId, const std::string& content,
                                                   std::shared_ptr<kit::Image> coverImage)
{
    // An empty text is replaced by the default line, and a text of 120 units is cut to its first
    // 50.
    beginShare(9, kVideoTitle, content.empty() ? std::string(kDefaultContent) : cutTo50(content), std::move(coverImage));
    trendsId_ = videoId;
    showShareView();
}

void XQShareViewController::configShareWithClockInId(int64_t clockInId, const std::string& title,
                                                     const std::string& subContent, const std::string& iconUrl,
                                                     int64_t userId)
{
    beginShare(10, "我在坚持[" + title + "]，敢比么？", subContent.empty() ? std::string(kDefaultContent) : subContent,
               shareLogo());
    clockInId_ = clockInId;
    userId_ = userId;
    // The view opens without waiting for the icon; until it arrives the logo is the picture to
    // share.
    loadSharePicture(iconUrl);
    showShareView();
}

void XQShareViewController::configShareWithNewsId(const std::string& newsId, const std::string& title,
                                                  const std::string& content, const std::string& imageUrl,
                                                  bool showShareView)
{
    beginShare(1, title, content, nullptr);
    newsId_ = newsId;
    // The share starts without a picture, so its thumbnail is empty data until this download
    // succeeds.
    loadSharePicture(imageUrl);
    // The parameter hides the method of the same name, hence the explicit `this`. With false the
    // share is only prepared, and the caller can send it later.
    if (showShareView)
        this->showShareView();
}

void XQShareViewController::configShareWithSellId(int64_t sellId, const std::string& title, const std::string& content,
                                                  const std::string& imageUrl)
{
    beginShare(2, title, content, nullptr);
    sellId_ = sellId;
    loadSharePicture(imageUrl);
    showShareView();
}

void XQShareViewController::configShareWithIdentifyId(int64_t identifyId, const std::string& title,
                                                      const std::string& content, const std::string& imageUrl)
{
    beginShare(3, title, content, nullptr);
    identifyId_ = identifyId;
    loadSharePicture(imageUrl);
    showShareView();
}

void XQShareViewController::configShareWithPostsId(const std::string& postsId, const std::string& title,
                                                   const std::string& content, std::shared_ptr<kit::Image> coverImage)
{
    // Only the content is shortened; the title goes out at full length.
    beginShare(8, title, cutTo50(content), std::move(coverImage));
    postsId_ = postsId;
    showShareView();
}

void XQShareViewController::configShareWithRoomId(int64_t roomId, const std::string& title, const std::string& content)
{
    beginShare(11, title, content, shareLogo());
    roomId_ = roomId;
    showShareView();
}

void XQShareViewController::configShareWithReportId(int64_t reportId, const std::string& title,
                                                    const std::string& content)
{
    beginShare(12, title, content, shareLogo());
    reportId_ = reportId;
    showShareView();
}

void XQShareViewController::configShareWithH5(const std::string& url, const std::string& title,
                                              const std::string& content, const std::string& imageUrl)
{
    beginShare(13, title, content, nullptr);
    h5Url_ = url;
    std::weak_ptr<XQShareViewController> weakSelf = std::static_pointer_cast<XQShareViewController>(shared_from_this());
    // Here the view opens from the callback, after the picture has been stored. A failed download,
    // or another share begun in the meantime, leaves it closed.
    fetchPicture(imageUrl, [weakSelf](std::shared_ptr<kit::Image> image) {
        auto self = weakSelf.lock();
        if (!self || !image)
            return;
        self->image_ = image;
        self->showShareView();
    });
}

void XQShareViewController::commonShareAppConfig()
{
    // Only fills the share and starts the logo's download. The caller decides what follows:
    // configShareFromAbout opens the view, shareAppWithTarget sends.
    beginShare(4, kAppTitle, " ", nullptr);
    loadSharePicture(AppSettings::shared().value("shareLogoUrl"));
}

void XQShareViewController::configShareFromAbout()
{
    commonShareAppConfig();
    showShareView();
}

// --- Direct share operations ---------------------------------------------------------------------------------

bool XQShareViewController::checkTargetInstalled(int64_t target)
{
    // Callers ask this before beginShare, so a refused target leaves the current share and its
    // pending downloads untouched.
    if (target == 2 && !kit::WeChatSDK::shared().isWXAppInstalled()) {
        toastInKeyWindow(kNoWeChat);
        return false;
    }
    // QQ must be both installed and recent enough to support the API; either lack gives the same
    // message.
    if (target == 3 && (!kit::QQSDK::shared().isQQInstalled() || !kit::QQSDK::shared().isQQSupportApi())) {
        toastInKeyWindow(kNoQQ);
        return false;
    }
    return true;
}

void XQShareViewController::shareTrendsWithTarget(int64_t target, const std::string& trendsId, const std::string&,
                                                  std::shared_ptr<kit::Image> shareImage,
                                                  std::shared_ptr<kit::Image> coverImage)
{
    if (!checkTargetInstalled(target))
        return;
    beginShare(0, kTrendTitle, "", std::move(shareImage));
    trendsId_ = trendsId;
    trendsCoverImage_ = std::move(coverImage);
    transToShareByShareTarget(target);
}

void XQShareViewController::shareTrendsWithTarget(int64_t target, const ATTrendModel& trendModel,
                                                  std::shared_ptr<kit::Image> coverImage)
{
    if (!checkTargetInstalled(target))
        return;
    beginShare(0, kTrendTitle, "", std::move(coverImage));
    trendsId_ = std::to_string(trendModel.trendId);
    trendsCoverImage_.reset();
    trendModel_ = trendModel;
    // For a trend, targets 2 and 4 carry the whole picture, so its photos must be downloaded and
    // composed first. The others send a link and can go at once.
    if (target != 2 && target != 4) {
        transToShareByShareTarget(target);
        return;
    }
    std::weak_ptr<XQShareViewController> weakSelf = std::static_pointer_cast<XQShareViewController>(shared_from_this());
    // Sending hangs on the completion, which runs only after a successful composition; a failed
    // one ends with a toast and no message.
    downloadTrendImagesFinish([weakSelf, target] {
        if (auto self = weakSelf.lock())
            self->transToShareByShareTarget(target);
    });
}

void XQShareViewController::shareVoteWithTarget(int64_t target, std::shared_ptr<kit::Image> coverImage,
                                                const std::string& trendsId)
{
    beginShare(6, kVoteTitle, kVoteContent, std::move(coverImage));
    trendsId_ = trendsId;
    transToShareByShareTarget(target);
}

void XQShareViewController::shareVideoWithTarget(int64_t target, const std::string& videoId,
                                                 const std::string& content, std::shared_ptr<kit::Image> coverImage)
{
    // Without a cover the logo loaded at creation is used, which is itself null if that download
    // has not succeeded.
    beginShare(9, kVideoTitle, content.empty() ? std::string(kDefaultContent) : cutTo50(content),
               coverImage ? std::move(coverImage) : logoImage_);
    trendsId_ = videoId;
    transToShareByShareTarget(target);
}

void XQShareViewController::shareClockWithTarget(int64_t target, int64_t clockId, const std::string& title,
                                                 const std::string& subContent, const std::string& iconUrl,
                                                 int64_t userId)
{
    beginShare(10, "我在坚持[" + title + "]，敢比么？", subContent, shareLogo());
    clockInId_ = clockId;
    userId_ = userId;
    // Without an icon the logo is sent immediately. With one, sending waits for the download, and
    // a failed download sends nothing.
    if (iconUrl.empty()) {
        transToShareByShareTarget(target);
    } else {
        std::weak_ptr<XQShareViewController> weakSelf =
            std::static_pointer_cast<XQShareViewController>(shared_from_this());
        fetchPicture(iconUrl, [weakSelf, target](std::shared_ptr<kit::Image> image) {
            auto self = weakSelf.lock();
            if (!self || !image)
                return;
            self->image_ = image;
            self->transToShareByShareTarget(target);
        });
    }
    // Despite its name this only records an analytics event; the sending is done by
    // transToShareByShareTarget.
    shareWithTarget(target, "clockIn");
}

void XQShareViewController::shareTopicWithTarget(int64_t target, const std::string& forumId, const std::string& title,
                                                 std::shared_ptr<kit::Image> coverImage)
{
    // Records the event and leaves the share alone, so it can come before beginShare.
    shareWithTarget(target, "topicSpread");
    beginShare(7, title, "", std::move(coverImage));
    forumId_ = forumId;
    transToShareByShareTarget(target);
}

void XQShareViewController::sharePostsWithTarget(int64_t target, const std::string& postsId, const std::string& title,
                                                 const std::string& content, std::shared_ptr<kit::Image> coverImage)
{
    beginShare(8, title, cutTo50(content), std::move(coverImage));
    postsId_ = postsId;
    transToShareByShareTarget(target);
}

void XQShareViewController::shareInviteCodeWithTarget(int64_t target, const std::string& userName,
                                                      const std::string& inviteCode,
                                                      std::shared_ptr<kit::Image> headerImage)
{
    // The code is used three ways: as the description here, and through inviteCode_ as the end of
    // the link and of the timeline title.
    beginShare(5, userName + " 分享邀请码", inviteCode, std::move(headerImage));
    inviteCode_ = inviteCode;
    transToShareByShareTarget(target);
}

void XQShareViewController::shareAppWithTarget(int64_t target)
{
    commonShareAppConfig();
    std::weak_ptr<XQShareViewController> weakSelf = std::static_pointer_cast<XQShareViewController>(shared_from_this());
    // The logo's download has only just begun, so the message leaves 0.2 seconds later with
    // whatever picture is there by then. Going through the per-target operations adds their
    // installation checks and analytics.
    kit::dispatch::after(0.2, [weakSelf, target] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        switch (target) {
        case 1: self->shareWeChatSession(); break;
        case 2: self->shareWeChatTimeLine(); break;
        case 3: self->shareQQ(); break;
        case 4: self->shareWeibo(); break;
        default: break;
        }
    });
}

// --- Per-target operations --------------------------------------------------------------------------------

void XQShareViewController::shareWeChatSession()
{
    // Checked before sending, so neither a message nor an event results when WeChat is absent.
    if (!kit::WeChatSDK::shared().isWXAppInstalled()) {
        toastInKeyWindow(kNoWeChat);
        return;
    }
    transToShareByShareTarget(1);
    recordShareEvent(1);
}

void XQShareViewController::shareWeChatTimeLine()
{
    if (!kit::WeChatSDK::shared().isWXAppInstalled()) {
        toastInKeyWindow(kNoWeChat);
        return;
    }
    // A trend reaches the timeline as one picture, so the send has to wait until
    // downloadTrendImagesFinish has put the composed photos into image_.
    if (trendModel_) {
        std::weak_ptr<XQShareViewController> weakSelf =
            std::static_pointer_cast<XQShareViewController>(shared_from_this());
        downloadTrendImagesFinish([weakSelf] {
            if (auto self = weakSelf.lock())
                self->transToShareByShareTarget(2);
        });
        return;
    }
    transToShareByShareTarget(2);
    recordShareEvent(2);
}

void XQShareViewController::shareQQ()
{
    auto& qq = kit::QQSDK::shared();
    if (!qq.isQQInstalled() || !qq.isQQSupportApi()) {
        toastInKeyWindow(kNoQQ);
        return;
    }
    transToShareByShareTarget(3);
    recordShareEvent(3);
}

void XQShareViewController::shareWeibo()
{
    std::weak_ptr<XQShareViewController> weakSelf = std::static_pointer_cast<XQShareViewController>(shared_from_this());
    // Without the Weibo app, a share view that is on screen is closed first and the message
    // follows half a second later, so the two do not overlap. When the view is not showing, the
    // send needs no such pause.
    if (!kit::WeiboSDK::shared().isWeiboAppInstalled() && isAppear_) {
        hideShare();
        kit::dispatch::after(0.5, [weakSelf] {
            if (auto self = weakSelf.lock())
                self->transToShareByShareTarget(4);
        });
        recordShareEvent(4);
        return;
    }
    if (trendModel_) {
        // sendWeibo attaches image_, so the trend's photos must be composed into it before the
        // message is built.
        downloadTrendImagesFinish([weakSelf] {
            if (auto self = weakSelf.lock())
                self->transToShareByShareTarget(4);
        });
        return;
    }
    transToShareByShareTarget(4);
    recordShareEvent(4);
}

// --- Sending -------------------------------------------------------------------------------------------------

std::string XQShareViewController::thumbData() const
{
    // A trend's image_ can be a tall stack of photos, which makes a poor thumbnail, so its cover
    // is used instead. A 140x280 source is scaled by 0.25 to 35x70; a null source gives empty
    // data.
    auto source = shareType_ == 0 ? trendsCoverImage_ : image_;
    return jpeg(XQShareImageComposer::resizedImageToFitInSize(source, {kThumbSide, kThumbSide}, true));
}

void XQShareViewController::transToShareByShareTarget(int64_t target)
{
    // Sends the current share as it stands, so beginShare and the matching id must come first. An
    // unknown target sends nothing.
    switch (target) {
    case 1:
    case 2: sendWeChat(target); break;
    case 3: sendQQ(); break;
    case 4: sendWeibo(); break;
    default: break;
    }
}

void XQShareViewController::sendWeChat(int64_t target)
{
    auto& wechat = kit::WeChatSDK::shared();
    kit::ShareMessage message;
    if (target == 1) {
        message.kind = kit::ShareContentKind::webpage;
        // A topic's name moves to the description in a chat, and a fixed line takes its place as
        // the title.
        message.title = shareType_ == 7 ? std::string(kTopicSessionTitle) : title_;
        message.description = shareType_ == 7 ? title_ : subContent_;
        message.thumbData = thumbData();
        message.url = getShareUrl();
        wechat.sendReq(message, kit::WeChatScene::session);
        return;
    }
    // Repeated here because direct operations such as shareVoteWithTarget reach this point without
    // an earlier check.
    if (!wechat.isWXAppInstalled()) {
        toastInKeyWindow(kNoWeChat);
        return;
    }
    // A trend is posted as a pure picture, without title or link. The other types become a web
    // page with a thumbnail.
    if (shareType_ == 0) {
        message.kind = kit::ShareContentKind::image;
        message.imageData = jpeg(image_);
    } else {
        if (shareType_ == 6)
            title_ = kVoteContent;
        message.kind = kit::ShareContentKind::webpage;
        // An invitation shows its code in the title: a title ending in "分享邀请码" with the code "K7"
        // ends in "分享邀请码K7".
        message.title = shareType_ == 5 ? title_ + inviteCode_ : title_;
        message.description = subContent_;
        message.thumbData = thumbData();
        message.url = getShareUrl();
    }
    wechat.sendReq(message, kit::WeChatScene::timeline);
}

void XQShareViewController::sendQQ()
{
    kit::ShareMessage message;
    message.kind = kit::ShareContentKind::webpage;
    message.url = getShareUrl();
    message.title = title_;
    message.description = subContent_;
    // Topics and posts go to QQ without a thumbnail.
    if (shareType_ != 7 && shareType_ != 8)
        message.thumbData = thumbData();
    kit::QQSDK::shared().sendReq(message);
}

void XQShareViewController::sendWeibo()
{
    kit::ShareMessage message;
    message.kind = kit::ShareContentKind::image;
    // The message is an image with no field for a link, so the address is placed in the text. For
    // a sale titled "T" with id 15 it reads "T", a space, the link ending in "sellId=15", then the
    // suffix.
    message.text = (shareType_ == 0 ? std::string(kWeiboTrendText) : title_) + " " + getShareUrl() + kWeiboSuffix;
    message.imageData = jpeg(image_);
    message.authorizeRedirectURI = AppSettings::shared().value("weiboRedirectUri");
    message.authorizeScope = "all";
    // No access token goes along: the application never obtains one for Weibo.
    kit::WeiboSDK::shared().sendRequest(message);
}

// --- Analytics ---------------------------------------------------------------------------------------------

void XQShareViewController::shareWithTarget(int64_t target, const std::string& eventId)
{
    // A target outside 1 to 4 has no value and records nothing.
    if (const char* value = targetValue(target))
        XQAnalytics::recordEventValue(eventId, value);
}

void XQShareViewController::recordShareEvent(int64_t target)
{
    // The type selects the event and the target its value. A trend shared from its detail page to
    // the timeline records "trendsDetail" with "extendWechatMoment". Types without a case here
    // record nothing.
    switch (shareType_) {
    case 3: shareWithTarget(target, "identifyDetail"); break;
    case 0: shareWithTarget(target, isTrendDetail_ ? "trendsDetail" : "trendsHome"); break;
    case 1: shareWithTarget(target, "infoDetail"); break;
    case 4: {
        static const char* values[] = {"aboutPageShareWechat", "aboutPageShareWechatMoment", "aboutPageShareQQ",
                                       "aboutPageShareWeibo"};
        // Targets count from 1 and the array from 0, so target 3 reads index 2,
        // "aboutPageShareQQ". The range test keeps other numbers from reading outside the array.
        if (target >= 1 && target <= 4)
            XQAnalytics::recordEvent("settingDetail", {{"version_1", values[target - 1]}});
        break;
    }
    default: break;
    }
}

// --- Composing a trend's photos --------------------------------------------------------------------------------

void XQShareViewController::downloadTrendImagesFinish(std::function<void()> completion)
{
    // With no model or no photos the method returns without calling the completion and before any
    // indicator is shown.
    if (!trendModel_)
        return;
    // A copy, because the callbacks run later, when beginShare may already have cleared
    // trendModel_.
    auto models = trendModel_->images;
    if (models.empty())
        return;
    // The same window is kept for taking the indicator down, since another window may be key by
    // then.
    auto window = kit::Window::keyWindow();
    if (window)
        kit::ProgressHUD::showHUDAddedTo(window, true);

    // Progress shared by all download callbacks and the timer. `pending` counts photos without a
    // final answer, `failed` stays set after one error, and `done` lets the composition end only
    // once.
    struct Composition {
        std::vector<std::shared_ptr<kit::Image>> images;
        size_t pending = 0;
        bool failed = false;
        bool done = false;
    };
    auto state = std::make_shared<Composition>();
    // One slot per model, filled by index, so the pictures keep the trend's order whatever order
    // they arrive in. A slot still null marks a photo that did not arrive.
    state->images.resize(models.size());
    state->pending = models.size();
    uint64_t generation = shareGeneration_;
    auto& margins = XQMarginManager::sharedInstance();
    kit::Size full{margins.followTrendsWidth, margins.followTrendsHeight};
    std::weak_ptr<XQShareViewController> weakSelf = std::static_pointer_cast<XQShareViewController>(shared_from_this());

    // Ends the composition once: every photo answered, or the time limit passed (then the photos
    // that arrived are used).
    auto finish = [weakSelf, state, models, full, window, generation, completion](bool timedOut) {
        if (state->done)
            return;
        // Each answer calls this, but only the last one passes. With three photos and two
        // answered, `pending` is 1 and it returns; the time limit passes regardless and goes on
        // with the two.
        if (!timedOut && state->pending > 0)
            return;
        state->done = true;
        // Comes before the generation test, so a share that was replaced or whose controller is
        // gone still has its indicator removed.
        if (window)
            kit::ProgressHUD::hideHUDForView(window, true);
        auto self = weakSelf.lock();
        // The composed picture belongs to the share that asked for it; writing it into a newer one
        // would send the wrong photos.
        if (!self || self->shareGeneration_ != generation)
            return;
        bool any = std::any_of(state->images.begin(), state->images.end(), [](const auto& i) { return i != nullptr; });
        // One failed download rejects the whole composition, even if the other photos arrived.
        // Photos that are merely late at the time limit are left out, provided at least one is
        // there.
        if (state->failed || !any) {
            toastInKeyWindow("图片下载失败");
            return;
        }
        // The core's crops and shared picture: one composition for every share of a trend.
        auto tagImages = KQUtil::genTagImagesWithImageModels(models, state->images, full);
        self->image_ = KQUtil::genSharedImageWithTagImages(tagImages, nullptr, "");
        if (tagImages.empty())
            return;
        // The first crop becomes the thumbnail, while image_ keeps the full composition. Both are
        // in place before the completion sends the message.
        self->trendsCoverImage_ = tagImages.front();
        if (completion)
            completion();
    };

    for (size_t i = 0; i < models.size(); ++i) {
        // The first photo is asked for at full area and the others at half of each side: with
        // 300x200 the second is requested at 150x100.
        kit::Size size = i == 0 ? full : kit::Size{full.width / 2, full.height / 2};
        std::string url = KQUtil::matchUrl(models[i].url, size, false, false);
        kit::net::ImageLoader::shared().loadImage(
            url, kit::net::ImageLoader::retryFailed | kit::net::ImageLoader::cacheMemoryOnly, nullptr,
            [state, i, finish](std::shared_ptr<kit::Image> image, const std::optional<kit::Error>& error,
                               kit::net::ImageCacheType, bool finished, const std::string&) {
                // Interim answers must not lower the count, and answers after the end must not
                // change a result already used.
                if (!finished || state->done)
                    return;
                if (error || !image)
                    state->failed = true;
                else
                    state->images[i] = image;
                // Lowered before finish is called, so that the last answer finds 0 and completes
                // the composition. Failures count as answers too; otherwise one error would keep
                // the indicator up until the time limit.
                --state->pending;
                finish(false);
            });
    }
    // The timer is not cancelled when the photos arrive in time; it then finds `done` set and does
    // nothing.
    kit::dispatch::after(kTrendImageTimeLimit, [finish] { finish(true); });
}
