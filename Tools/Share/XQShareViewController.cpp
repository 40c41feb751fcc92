/*
 * Keeps one current share (type, texts, picture and content id) and sends it to WeChat, QQ or
 * Weibo. The configure operations fill that state for the sheet, while the direct ones fill it and
 * send without the sheet, some of them after a download. Two tables steer the sending: a share
 * type's row gives the link and the message's peculiarities, a target's row the function that
 * sends. State is replaced through beginShare, which also raises a generation number, so pictures
 * requested for an earlier share are dropped. It has to run before the ids, the trend model and
 * any download of the new share.
 */
#include "Tools/Share/XQShareViewController.h"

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
#include "kit/graphics/Geometry.h"

#include "api/AppSettings.h"
#include "core/KQUtilImageProcessing.h"
#include "core/KQUtilImages.h"
#include "core/KQUtilToast.h"
#include "core/XQAnalytics.h"
#include "core/XQDefaultModel.h"
#include "Tools/Share/XQShareImageComposer.h"
#include "Tools/Share/XQShareKinds.h"
#include "ui/XQActionSheetView.h"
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

// The slot that sharedInstance fills and resetForTesting empties. After a reset the next
// sharedInstance call builds a new controller.
std::shared_ptr<XQShareViewController>& shareScreenSlot()
{
    static std::shared_ptr<XQShareViewController> instance;
    return instance;
}

// The first 50 characters of a text of 51 or more.
std::string cutTo50(const std::string& text)
{
    // Length is counted in UTF-16 units, in which many emoji take two: 25 of those make 50 and
    // stay whole, 26 make 52 and are cut.
    if (kit::utf16Length(text) <= 50)
        return text;
    return kit::utf16Substring(text, 0, 50);
}

std::string jpeg(const std::shared_ptr<kit::Image>& image)
{
    // A null picture gives empty data, so a share whose picture hasn't arrived can still be put
    // together.
    return image ? image->jpegData(kJpegQuality) : std::string();
}

void toastInKeyWindow(const std::string& text)
{
    KQUtil::showText(text, kit::Window::keyWindow());
}

std::shared_ptr<kit::Image> shareLogo()
{
    return XQShareImageComposer::namedOrStandIn("icon_sharelogo", {60, 60});
}

using Type = XQShareType;
using Target = XQShareTarget;

} // namespace

// --- The share-type and target tables ----------------------------------------------------------------

const XQShareViewController::ShareKind& XQShareViewController::kindOf(XQShareType type)
{
    using S = XQShareViewController;
    // Static, so the link functions below can use it without a capture: a capturing lambda
    // wouldn't convert to the plain function pointer in ShareKind. The setting is read at each
    // call, not once when the table is built.
    static const auto webHost = [] { return AppSettings::shared().value("shareWebHost"); };
    static const auto secondHost = [] { return AppSettings::shared().value("shareSecondWebHost"); };
    // Named fields have to follow the order of their declaration in ShareKind, and those left out
    // keep the defaults given there. The trend, vote and short video rows all read trendsId_: an
    // id of 42 gives the web host followed by "/trend/share?trendId=42".
    static const ShareKind kinds[] = {
        {.type = Type::trendPhoto,
         .link = [](const S& s) { return webHost() + "/trend/share?trendId=" + s.trendsId_; },
         .page = [](const S& s) { return s.isTrendDetail_ ? "trendsDetail" : "trendsHome"; },
         .reportStyle = XQActionSheetStyle::reportTrend,
         .hiddenOffset = 256, // the panel with its report row
         .timelinePicture = true,
         .weiboText = kWeiboTrendText,
         .coverThumbnail = true},
        {.type = Type::news,
         .link = [](const S& s) { return webHost() + "/news/share?newsId=" + s.newsId_; },
         .page = [](const S&) { return "infoDetail"; }},
        {.type = Type::releaseItem,
         .link = [](const S& s) { return webHost() + "/sell/share?sellId=" + std::to_string(s.sellId_); }},
        {.type = Type::identify,
         .link = [](const S& s) { return webHost() + "/identify/share?identifyId=" + std::to_string(s.identifyId_); },
         .page = [](const S&) { return "identifyDetail"; }},
        {.type = Type::application, .link = [](const S&) { return webHost() + "/client/barcode"; }, .aboutPage = true},
        {.type = Type::inviteCode,
         .link =
             [](const S& s) {
                 // Without an iniModel the prefix is empty and the link consists of the escaped
                 // code alone.
                 auto init = XQDefaultModel::sharedInstance().iniModel();
                 // The code is the member's text: escaped, so it cannot change what the link says.
                 return (init ? init->invitateCodeUrl : std::string()) + kit::percentEscape(s.inviteCode_);
             },
         .timelineTitleWithCode = true},
        {.type = Type::vote,
         .link = [](const S& s) { return webHost() + "/trend/share?trendId=" + s.trendsId_; },
         .timelineTitle = kVoteContent},
        {.type = Type::topic,
         .link = [](const S& s) { return webHost() + "/posts/shareForum?forumId=" + s.forumId_; },
         .sessionTitle = kTopicSessionTitle,
         .qqThumbnail = false},
        {.type = Type::post,
         .link = [](const S& s) { return webHost() + "/posts/share?postsId=" + s.postsId_; },
         .reportStyle = XQActionSheetStyle::reportPost,
         .qqThumbnail = false},
        {.type = Type::shortVideo,
         .link = [](const S& s) { return webHost() + "/trend/share?trendId=" + s.trendsId_; },
         .reportStyle = XQActionSheetStyle::reportTrend},
        {.type = Type::clockIn,
         .link =
             [](const S& s) {
                 return secondHost() + "/clockIn/share?clockInId=" + std::to_string(s.clockInId_) +
                        "&userId=" + std::to_string(s.userId_);
             }},
        {.type = Type::liveRoom,
         .link = [](const S& s) { return secondHost() + "/room/share?roomId=" + std::to_string(s.roomId_); }},
        {.type = Type::consultingReport,
         .link =
             [](const S& s) {
                 return secondHost() + "/room/solveShare?template=0&solveId=" + std::to_string(s.reportId_);
             }},
        {.type = Type::webPage, .link = [](const S& s) { return s.h5Url_; }},
    };
    // Rows are found by their type, so their order carries no meaning, apart from the last one
    // serving as the fallback after the loop.
    for (const auto& kind : kinds) {
        if (kind.type == type)
            return kind;
    }
    return kinds[std::size(kinds) - 1]; // not reached: every type has its row
}

// Gives null for a number without a row, and callers then do nothing. A row has two functions:
// `open` is what the sheet's button does, with its checks and analytics, while `send` just builds
// and sends the message. Both WeChat rows share sendWeChat, which tells them apart by the target
// it is given.
const XQShareViewController::TargetKind* XQShareViewController::targetOf(XQShareTarget target)
{
    using S = XQShareViewController;
    static const TargetKind targets[] = {
        {Target::weChatSession, "extendWechat", "aboutPageShareWechat", &S::shareWeChatSession, &S::sendWeChat},
        {Target::weChatTimeline, "extendWechatMoment", "aboutPageShareWechatMoment", &S::shareWeChatTimeLine,
         &S::sendWeChat},
        {Target::qq, "extendQQ", "aboutPageShareQQ", &S::shareQQ, &S::sendQQ},
        {Target::weibo, "extendWeibo", "aboutPageShareWeibo", &S::shareWeibo, &S::sendWeibo},
    };
    for (const auto& row : targets) {
        if (row.target == target)
            return &row;
    }
    return nullptr;
}

std::shared_ptr<XQShareViewController> XQShareViewController::sharedInstance()
{
    auto& instance = shareScreenSlot();
    if (!instance) {
        // The set-up steps take weak pointers to the controller, so they run after a shared
        // pointer owns it and not in the constructor. setupShareView goes first: setShowReport
        // changes no view while mainView_ is null.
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
    // Registering doesn't build the controller: sharedInstance runs inside the handler, at the
    // first share from a web page.
    XQWebViewController::setShareH5Handler(
        [](const std::string& url, const std::string& title, const std::string& content, const std::string& imageUrl) {
            sharedInstance()->configShareWithH5(url, title, content, imageUrl);
        });
}

void XQShareViewController::resetForTesting()
{
    auto& instance = shareScreenSlot();
    // The window is hidden first, so that it leaves the screen even if something else still holds
    // it.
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
    // tencentReady_ guards against a second call here, and isRegistered against a registration
    // made elsewhere in the application.
    if (!qq.isRegistered())
        qq.registerApp(AppSettings::shared().value("qqAppId"));
}

// Fetches the logo that shareVideoWithTarget uses when a video has no cover. logoImage_ stays null
// until the download ends, and also when it fails or no address is set. There is no generation
// check, as the logo belongs to no particular share.
void XQShareViewController::loadLogoImage()
{
    std::string url = AppSettings::shared().value("shareLogoUrl");
    if (url.empty())
        return;
    std::weak_ptr<XQShareViewController> weakSelf = kit::sharedFrom(this);
    // Only sent, never shown: kept by this controller, not in the memory tier.
    kit::net::ImageLoader::shared().loadImage(
        url, kit::net::ImageLoader::retryFailed | kit::net::ImageLoader::keepOutOfMemory, nullptr,
        [weakSelf](std::shared_ptr<kit::Image> image, const std::optional<kit::Error>& error, kit::net::ImageCacheType,
                   bool finished, const std::string&) {
            auto self = weakSelf.lock();
            if (self && finished && !error && image)
                self->logoImage_ = image;
        });
}

// --- The current share ---------------------------------------------------------------------------------

void XQShareViewController::beginShare(XQShareType type, std::string title, std::string subContent,
                                       std::shared_ptr<kit::Image> image)
{
    // Outdates the downloads still running for the previous share. A picture asked for at number 3
    // finds 4 here when it arrives and is dropped, in fetchPicture as well as in
    // downloadTrendImagesFinish.
    ++shareGeneration_;
    shareType_ = type;
    title_ = std::move(title);
    subContent_ = std::move(subContent);
    image_ = std::move(image);
    // A model left over from an earlier trend would make the Moments and Weibo buttons compose
    // that trend's photos for the new share. Callers that have a model set it after this call. The
    // content ids aren't cleared, since a type's link reads just the ids of its own kind.
    trendModel_.reset();
}

// Hands `done` the picture, or null when the download failed. `done` isn't called at all when the
// controller is gone or another share has begun, so nothing that must happen in any case belongs
// in it.
void XQShareViewController::fetchPicture(const std::string& url, std::function<void(std::shared_ptr<kit::Image>)> done)
{
    uint64_t generation = shareGeneration_;
    std::weak_ptr<XQShareViewController> weakSelf = kit::sharedFrom(this);
    // The share keeps the picture it sends; the memory tier keeps what lists show.
    kit::net::ImageLoader::shared().loadImage(
        url, kit::net::ImageLoader::retryFailed | kit::net::ImageLoader::keepOutOfMemory, nullptr,
        [weakSelf, generation, done](std::shared_ptr<kit::Image> image, const std::optional<kit::Error>& error,
                                     kit::net::ImageCacheType, bool finished, const std::string&) {
            // The loader can also report before it has finished, and those reports are passed
            // over.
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
    // With no address, or after a failed download, the current picture stays: the logo for a
    // clock-in, none for news. The sheet doesn't wait for this download, so a quick tap sends
    // whatever image_ holds at that moment.
    if (url.empty())
        return;
    std::weak_ptr<XQShareViewController> weakSelf = kit::sharedFrom(this);
    fetchPicture(url, [weakSelf](std::shared_ptr<kit::Image> image) {
        auto self = weakSelf.lock();
        if (self && image)
            self->image_ = image;
    });
}

std::string XQShareViewController::getShareUrl() const
{
    // Built anew at each call from the type and ids in force, so it needs the ids to be set after
    // beginShare.
    return kindOf(shareType_).link(*this);
}

// --- Configure operations ---------------------------------------------------------------------------------

void XQShareViewController::configShareWithTrendsId(const std::string& trendsId, const std::string&,
                                                    const std::vector<std::shared_ptr<kit::Image>>& tagImageArray,
                                                    std::shared_ptr<kit::Image> headImage, const std::string& userName,
                                                    std::shared_ptr<kit::Image> coverImage)
{
    // The picture composed here goes to Moments and Weibo, and the cover set below gives the
    // thumbnail for the other targets. Since trendModel_ stays empty, the buttons send at once
    // without downloading photos.
    beginShare(Type::trendPhoto, kTrendTitle, kDefaultContent,
               KQUtil::genSharedImageWithTagImages(tagImageArray, headImage, userName));
    trendsId_ = trendsId;
    trendsCoverImage_ = std::move(coverImage);
    showShareView();
}

void XQShareViewController::configShareWithTrendModel(const ATTrendModel& trendModel,
                                                      std::shared_ptr<kit::Image> coverImage)
{
    // The cover serves as the picture for now, and the photos are downloaded and composed when
    // Moments or Weibo is chosen. It is copied here and moved two lines below, so these lines
    // can't change places.
    beginShare(Type::trendPhoto, kTrendTitle, kDefaultContent, coverImage);
    trendsId_ = std::to_string(trendModel.trendId);
    trendsCoverImage_ = std::move(coverImage);
    // Has to follow beginShare, which clears the model.
    trendModel_ = trendModel;
    showShareView();
}

void XQShareViewController::configShareWithVote(std::shared_ptr<kit::Image> vote, const std::string& trendsId)
{
    beginShare(Type::vote, kVoteTitle, kVoteContent, std::move(vote));
    trendsId_ = trendsId;
    showShareView();
}

void XQShareViewController::configShareWithVideoId(const std::string& videoId, const std::string& content,
                                                   std::shared_ptr<kit::Image> coverImage)
{
    beginShare(Type::shortVideo, kVideoTitle, content.empty() ? std::string(kDefaultContent) : cutTo50(content),
               std::move(coverImage));
    // The video's id goes into trendsId_, because the short video row builds its link from that
    // field.
    trendsId_ = videoId;
    showShareView();
}

void XQShareViewController::configShareWithClockInId(int64_t clockInId, const std::string& title,
                                                     const std::string& subContent, const std::string& iconUrl,
                                                     int64_t userId)
{
    // A title of "跑步" becomes "我在坚持[跑步]，敢比么？". The logo is the picture until the icon arrives.
    beginShare(Type::clockIn, "我在坚持[" + title + "]，敢比么？",
               subContent.empty() ? std::string(kDefaultContent) : subContent, shareLogo());
    clockInId_ = clockInId;
    userId_ = userId;
    // Must come after beginShare: a download started before it would carry the old generation
    // number and be dropped.
    loadSharePicture(iconUrl);
    showShareView();
}

void XQShareViewController::configShareWithNewsId(const std::string& newsId, const std::string& title,
                                                  const std::string& content, const std::string& imageUrl,
                                                  bool showShareView)
{
    beginShare(Type::news, title, content, nullptr);
    newsId_ = newsId;
    loadSharePicture(imageUrl);
    // With false the share is prepared but the sheet stays closed. The parameter hides the method
    // of the same name, hence the this-> in the call.
    if (showShareView)
        this->showShareView();
}

void XQShareViewController::configShareWithSellId(int64_t sellId, const std::string& title, const std::string& content,
                                                  const std::string& imageUrl)
{
    beginShare(Type::releaseItem, title, content, nullptr);
    sellId_ = sellId;
    loadSharePicture(imageUrl);
    showShareView();
}

void XQShareViewController::configShareWithIdentifyId(int64_t identifyId, const std::string& title,
                                                      const std::string& content, const std::string& imageUrl)
{
    beginShare(Type::identify, title, content, nullptr);
    identifyId_ = identifyId;
    loadSharePicture(imageUrl);
    showShareView();
}

void XQShareViewController::configShareWithPostsId(const std::string& postsId, const std::string& title,
                                                   const std::string& content, std::shared_ptr<kit::Image> coverImage)
{
    beginShare(Type::post, title, cutTo50(content), std::move(coverImage));
    postsId_ = postsId;
    showShareView();
}

void XQShareViewController::configShareWithRoomId(int64_t roomId, const std::string& title, const std::string& content)
{
    beginShare(Type::liveRoom, title, content, shareLogo());
    roomId_ = roomId;
    showShareView();
}

void XQShareViewController::configShareWithReportId(int64_t reportId, const std::string& title,
                                                    const std::string& content)
{
    beginShare(Type::consultingReport, title, content, shareLogo());
    reportId_ = reportId;
    showShareView();
}

void XQShareViewController::configShareWithH5(const std::string& url, const std::string& title,
                                              const std::string& content, const std::string& imageUrl)
{
    beginShare(Type::webPage, title, content, nullptr);
    h5Url_ = url;
    std::weak_ptr<XQShareViewController> weakSelf = kit::sharedFrom(this);
    // Unlike the other configure operations, this one opens the sheet from the download's
    // callback: if the picture can't be loaded, no sheet appears.
    fetchPicture(imageUrl, [weakSelf](std::shared_ptr<kit::Image> image) {
        auto self = weakSelf.lock();
        if (!self || !image)
            return;
        self->image_ = image;
        self->showShareView();
    });
}

// Prepares the application's own share for both the about page's sheet and shareAppWithTarget. Its
// picture is null until the logo has been downloaded.
void XQShareViewController::commonShareAppConfig()
{
    beginShare(Type::application, kAppTitle, " ", nullptr);
    loadSharePicture(AppSettings::shared().value("shareLogoUrl"));
}

void XQShareViewController::configShareFromAbout()
{
    commonShareAppConfig();
    showShareView();
}

// --- Direct share operations ---------------------------------------------------------------------------------

bool XQShareViewController::checkTargetInstalled(XQShareTarget target)
{
    // Moments and QQ are the targets tested here, and the others pass. QQ must also support the
    // share interface, so an installed QQ without it is refused with the same message.
    if (target == Target::weChatTimeline && !kit::WeChatSDK::shared().isWXAppInstalled()) {
        toastInKeyWindow(kNoWeChat);
        return false;
    }
    if (target == Target::qq && (!kit::QQSDK::shared().isQQInstalled() || !kit::QQSDK::shared().isQQSupportApi())) {
        toastInKeyWindow(kNoQQ);
        return false;
    }
    return true;
}

void XQShareViewController::shareTrendsWithTarget(XQShareTarget target, const std::string& trendsId, const std::string&,
                                                  std::shared_ptr<kit::Image> shareImage,
                                                  std::shared_ptr<kit::Image> coverImage)
{
    // Tested before beginShare, so a refused share leaves the current one and its downloads
    // untouched.
    if (!checkTargetInstalled(target))
        return;
    beginShare(Type::trendPhoto, kTrendTitle, "", std::move(shareImage));
    trendsId_ = trendsId;
    trendsCoverImage_ = std::move(coverImage);
    transToShareByShareTarget(target);
}

void XQShareViewController::shareTrendsWithTarget(XQShareTarget target, const ATTrendModel& trendModel,
                                                  std::shared_ptr<kit::Image> coverImage)
{
    if (!checkTargetInstalled(target))
        return;
    beginShare(Type::trendPhoto, kTrendTitle, "", std::move(coverImage));
    trendsId_ = std::to_string(trendModel.trendId);
    trendsCoverImage_.reset();
    trendModel_ = trendModel;
    // Friends and QQ get a link and can be served at once. Moments and Weibo get the picture
    // itself, which first has to be composed from the trend's photos.
    if (target != Target::weChatTimeline && target != Target::weibo) {
        transToShareByShareTarget(target);
        return;
    }
    std::weak_ptr<XQShareViewController> weakSelf = kit::sharedFrom(this);
    downloadTrendImagesFinish([weakSelf, target] {
        if (auto self = weakSelf.lock())
            self->transToShareByShareTarget(target);
    });
}

void XQShareViewController::shareVoteWithTarget(XQShareTarget target, std::shared_ptr<kit::Image> coverImage,
                                                const std::string& trendsId)
{
    beginShare(Type::vote, kVoteTitle, kVoteContent, std::move(coverImage));
    trendsId_ = trendsId;
    transToShareByShareTarget(target);
}

void XQShareViewController::shareVideoWithTarget(XQShareTarget target, const std::string& videoId,
                                                 const std::string& content, std::shared_ptr<kit::Image> coverImage)
{
    // Without a cover the logo takes its place, and that may still be null if its download hasn't
    // ended.
    beginShare(Type::shortVideo, kVideoTitle, content.empty() ? std::string(kDefaultContent) : cutTo50(content),
               coverImage ? std::move(coverImage) : logoImage_);
    trendsId_ = videoId;
    transToShareByShareTarget(target);
}

void XQShareViewController::shareClockWithTarget(XQShareTarget target, int64_t clockId, const std::string& title,
                                                 const std::string& subContent, const std::string& iconUrl,
                                                 int64_t userId)
{
    beginShare(Type::clockIn, "我在坚持[" + title + "]，敢比么？", subContent, shareLogo());
    clockInId_ = clockId;
    userId_ = userId;
    // Without an icon address the logo is sent at once. With one, sending waits for the icon, and
    // a failed download sends nothing.
    if (iconUrl.empty()) {
        transToShareByShareTarget(target);
    } else {
        std::weak_ptr<XQShareViewController> weakSelf = kit::sharedFrom(this);
        fetchPicture(iconUrl, [weakSelf, target](std::shared_ptr<kit::Image> image) {
            auto self = weakSelf.lock();
            if (!self || !image)
                return;
            self->image_ = image;
            self->transToShareByShareTarget(target);
        });
    }
    // Records the choice straight away, without waiting for the icon.
    shareWithTarget(target, "clockIn");
}

void XQShareViewController::shareTopicWithTarget(XQShareTarget target, const std::string& forumId,
                                                 const std::string& title, std::shared_ptr<kit::Image> coverImage)
{
    shareWithTarget(target, "topicSpread");
    beginShare(Type::topic, title, "", std::move(coverImage));
    forumId_ = forumId;
    transToShareByShareTarget(target);
}

void XQShareViewController::sharePostsWithTarget(XQShareTarget target, const std::string& postsId,
                                                 const std::string& title, const std::string& content,
                                                 std::shared_ptr<kit::Image> coverImage)
{
    beginShare(Type::post, title, cutTo50(content), std::move(coverImage));
    postsId_ = postsId;
    transToShareByShareTarget(target);
}

void XQShareViewController::shareInviteCodeWithTarget(XQShareTarget target, const std::string& userName,
                                                      const std::string& inviteCode,
                                                      std::shared_ptr<kit::Image> headerImage)
{
    beginShare(Type::inviteCode, userName + " 分享邀请码", inviteCode, std::move(headerImage));
    // The link is built from this field, while the description got its own copy of the code above.
    inviteCode_ = inviteCode;
    transToShareByShareTarget(target);
}

void XQShareViewController::shareAppWithTarget(XQShareTarget target)
{
    commonShareAppConfig();
    std::weak_ptr<XQShareViewController> weakSelf = kit::sharedFrom(this);
    // After the delay this takes the same way as a tap on the sheet's button, through the row's
    // `open`, and so gets its installation check and the about page's analytics. A logo that
    // arrives within the 0.2 seconds is sent along.
    kit::dispatch::after(0.2, [weakSelf, target] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        if (const TargetKind* row = targetOf(target))
            ((*self).*(row->open))();
    });
}

// --- Per-target operations --------------------------------------------------------------------------------

void XQShareViewController::shareWeChatSession()
{
    if (!kit::WeChatSDK::shared().isWXAppInstalled()) {
        toastInKeyWindow(kNoWeChat);
        return;
    }
    transToShareByShareTarget(Target::weChatSession);
    // Recorded after the sending call: the event says that the target was chosen, not that the
    // message was delivered.
    recordShareEvent(Target::weChatSession);
}

void XQShareViewController::shareWeChatTimeLine()
{
    if (!kit::WeChatSDK::shared().isWXAppInstalled()) {
        toastInKeyWindow(kNoWeChat);
        return;
    }
    // A trend configured with its model holds just the cover so far. Its photos are fetched and
    // composed first, and the sending happens in the completion.
    if (trendModel_) {
        std::weak_ptr<XQShareViewController> weakSelf = kit::sharedFrom(this);
        downloadTrendImagesFinish([weakSelf] {
            if (auto self = weakSelf.lock())
                self->transToShareByShareTarget(Target::weChatTimeline);
        });
        return;
    }
    transToShareByShareTarget(Target::weChatTimeline);
    recordShareEvent(Target::weChatTimeline);
}

void XQShareViewController::shareQQ()
{
    auto& qq = kit::QQSDK::shared();
    if (!qq.isQQInstalled() || !qq.isQQSupportApi()) {
        toastInKeyWindow(kNoQQ);
        return;
    }
    transToShareByShareTarget(Target::qq);
    recordShareEvent(Target::qq);
}

void XQShareViewController::shareWeibo()
{
    std::weak_ptr<XQShareViewController> weakSelf = kit::sharedFrom(this);
    // Without the Weibo app an open sheet is closed before anything is sent. The 0.5 seconds are
    // twice the closing animation's 0.25, so the sheet's window is hidden by the time the SDK is
    // called. hideShare also clears trendModel_, so this way sends image_ as it stands.
    if (!kit::WeiboSDK::shared().isWeiboAppInstalled() && isAppear_) {
        hideShare();
        kit::dispatch::after(0.5, [weakSelf] {
            if (auto self = weakSelf.lock())
                self->transToShareByShareTarget(Target::weibo);
        });
        recordShareEvent(Target::weibo);
        return;
    }
    // As for Moments, a trend with a model has its photos composed before it is sent.
    if (trendModel_) {
        downloadTrendImagesFinish([weakSelf] {
            if (auto self = weakSelf.lock())
                self->transToShareByShareTarget(Target::weibo);
        });
        return;
    }
    transToShareByShareTarget(Target::weibo);
    recordShareEvent(Target::weibo);
}

// --- Sending -------------------------------------------------------------------------------------------------

std::string XQShareViewController::thumbData() const
{
    // A trend's image_ may be a tall composition of several photos, so its thumbnail comes from
    // the cover. A 300 by 200 picture becomes 70 by 46 (46.67 floored), and a smaller one is
    // enlarged to the box.
    auto source = kindOf(shareType_).coverThumbnail ? trendsCoverImage_ : image_;
    return jpeg(XQShareImageComposer::resizedImageToFitInSize(source, {kThumbSide, kThumbSide}, true));
}

void XQShareViewController::transToShareByShareTarget(XQShareTarget target)
{
    // The last step of every share. A target without a row sends nothing. Apart from Moments, the
    // installation checks are left to the callers.
    if (const TargetKind* row = targetOf(target))
        (this->*(row->send))(target);
}

void XQShareViewController::sendWeChat(XQShareTarget target)
{
    auto& wechat = kit::WeChatSDK::shared();
    kit::ShareMessage message;
    const ShareKind& kind = kindOf(shareType_);
    if (target == Target::weChatSession) {
        message.kind = kit::ShareContentKind::webpage;
        // A topic's message carries the fixed session title, and the topic's own title moves down
        // to the description. Other types use title_ and subContent_ directly.
        message.title = kind.sessionTitle ? std::string(kind.sessionTitle) : title_;
        message.description = kind.sessionTitle ? title_ : subContent_;
        message.thumbData = thumbData();
        message.url = getShareUrl();
        wechat.sendReq(message, kit::WeChatScene::session);
        return;
    }
    // Checked again here because direct shares, such as those of a video or a post, arrive without
    // passing through shareWeChatTimeLine.
    if (!wechat.isWXAppInstalled()) {
        toastInKeyWindow(kNoWeChat);
        return;
    }
    if (kind.timelinePicture) {
        // An image message carries just the picture, so a trend in Moments has no title or link.
        message.kind = kit::ShareContentKind::image;
        message.imageData = jpeg(image_);
    } else {
        // Overwrites the share's title, not just the message's: a vote sent to Moments and then to
        // QQ goes to QQ under the replaced title as well.
        if (kind.timelineTitle)
            title_ = kind.timelineTitle;
        message.kind = kit::ShareContentKind::webpage;
        // For the code "AB12" the title ends in "分享邀请码AB12". title_ itself isn't changed, so
        // sending again doesn't append the code twice.
        message.title = kind.timelineTitleWithCode ? title_ + inviteCode_ : title_;
        message.description = subContent_;
        message.thumbData = thumbData();
        message.url = getShareUrl();
    }
    wechat.sendReq(message, kit::WeChatScene::timeline);
}

void XQShareViewController::sendQQ(XQShareTarget)
{
    kit::ShareMessage message;
    message.kind = kit::ShareContentKind::webpage;
    message.url = getShareUrl();
    message.title = title_;
    message.description = subContent_;
    // Topics and posts go to QQ without a thumbnail, whatever picture they have.
    if (kindOf(shareType_).qqThumbnail)
        message.thumbData = thumbData();
    kit::QQSDK::shared().sendReq(message);
}

void XQShareViewController::sendWeibo(XQShareTarget)
{
    kit::ShareMessage message;
    message.kind = kit::ShareContentKind::image;
    const char* text = kindOf(shareType_).weiboText;
    // The message is an image with a text, so the link has to travel inside the text: title or
    // fixed text, a space, the link, then the suffix. The suffix begins with a full-width bracket,
    // which separates it from the link.
    message.text = (text ? std::string(text) : title_) + " " + getShareUrl() + kWeiboSuffix;
    message.imageData = jpeg(image_);
    message.authorizeRedirectURI = AppSettings::shared().value("weiboRedirectUri");
    message.authorizeScope = "all";
    // No access token goes along: the application never obtains one for Weibo.
    kit::WeiboSDK::shared().sendRequest(message);
}

// --- Analytics ---------------------------------------------------------------------------------------------

void XQShareViewController::shareWithTarget(XQShareTarget target, const std::string& eventId)
{
    // Sends nothing to the target, it just records the event `eventId` with the target's "extend"
    // value. An unknown target is not recorded.
    if (const TargetKind* row = targetOf(target))
        XQAnalytics::recordEventValue(eventId, row->extendValue);
}

// Picks the event from the share type: a type with a page uses that page's event, the about page's
// share uses "settingDetail", and the rest record nothing. A trend shared to QQ from its detail
// page gives "trendsDetail" with "extendQQ".
void XQShareViewController::recordShareEvent(XQShareTarget target)
{
    const ShareKind& kind = kindOf(shareType_);
    if (kind.page) {
        shareWithTarget(target, kind.page(*this));
        return;
    }
    const TargetKind* row = targetOf(target);
    if (kind.aboutPage && row)
        XQAnalytics::recordEvent("settingDetail", {{"version_1", row->aboutValue}});
}

// --- Composing a trend's photos --------------------------------------------------------------------------------

void XQShareViewController::downloadTrendImagesFinish(std::function<void()> completion)
{
    // Without a model or without photos this returns and `completion` doesn't run, so callers
    // can't count on being called back.
    if (!trendModel_)
        return;
    // A copy, because the callbacks run later, when hideShare or a new share may have cleared
    // trendModel_.
    auto models = trendModel_->images;
    if (models.empty())
        return;
    // Kept for the callbacks, so the progress display is removed from the window it was added to
    // even if another window is key by then.
    auto window = kit::Window::keyWindow();
    if (window)
        kit::ProgressHUD::showHUDAddedTo(window, true);

    // The state shared by the photos' callbacks and the timer, which keep it alive together. It
    // has no lock, so they must all run on one thread.
    struct Composition {
        std::vector<std::shared_ptr<kit::Image>> images;
        // Photos that haven't answered yet, whether with a picture or an error.
        size_t pending = 0;
        // One error is enough to give up the whole composition.
        bool failed = false;
        bool done = false;
    };
    auto state = std::make_shared<Composition>();
    // One slot per photo, so they keep the trend's order whichever arrives first. A photo that
    // hasn't come leaves its slot null.
    state->images.resize(models.size());
    // Set to the full count before the first request: if it were raised inside the loop, a photo
    // answered at once could bring it to zero and end the composition early.
    state->pending = models.size();
    uint64_t generation = shareGeneration_;
    auto& margins = XQMarginManager::sharedInstance();
    kit::Size full{margins.followTrendsWidth, margins.followTrendsHeight};
    std::weak_ptr<XQShareViewController> weakSelf = kit::sharedFrom(this);

    // Ends the composition once: every photo answered, or the time limit passed (then the photos
    // that arrived are used).
    auto finish = [weakSelf, state, models, full, window, generation, completion](bool timedOut) {
        // The last photo and the timer can both get here, and the first to end the composition
        // wins.
        if (state->done)
            return;
        if (!timedOut && state->pending > 0)
            return;
        state->done = true;
        // Comes before the checks below, so the progress display also goes away when the
        // controller is gone or another share has begun.
        if (window)
            kit::ProgressHUD::hideHUDForView(window, true);
        auto self = weakSelf.lock();
        if (!self || self->shareGeneration_ != generation)
            return;
        bool any = std::any_of(state->images.begin(), state->images.end(), [](const auto& i) { return i != nullptr; });
        // A photo still on its way at the time limit is no failure. Of three photos, two arrived
        // and one pending are composed from two, but two arrived and one in error end with the
        // message.
        if (state->failed || !any) {
            toastInKeyWindow("图片下载失败");
            return;
        }
        // The core's crops and shared picture: one composition for every share of a trend.
        auto tagImages = KQUtil::genTagImagesWithImageModels(models, state->images, full);
        self->image_ = KQUtil::genSharedImageWithTagImages(tagImages, nullptr, "");
        if (tagImages.empty())
            return;
        // Thumbnails of a trend are made from this field, so the first crop becomes the cover. It
        // has to be set before the completion, which sends.
        self->trendsCoverImage_ = tagImages.front();
        if (completion)
            completion();
    };

    for (size_t i = 0; i < models.size(); ++i) {
        // The first photo is requested at full size and the others at half the width and height:
        // if full is 360 by 360, the rest come at 180 by 180.
        kit::Size size = i == 0 ? full : kit::Size{full.width / 2, full.height / 2};
        std::string url = KQUtil::matchUrl(models[i].url, size, false, false);
        // Composed into the shared picture and let go: the bytes on disk for the next share of the
        // trend, nothing in the memory tier.
        kit::net::ImageLoader::shared().loadImage(
            url, kit::net::ImageLoader::retryFailed | kit::net::ImageLoader::keepOutOfMemory, nullptr,
            [state, i, finish](std::shared_ptr<kit::Image> image, const std::optional<kit::Error>& error,
                               kit::net::ImageCacheType, bool finished, const std::string&) {
                // After the time limit a late photo is ignored, so the slots don't change once
                // they have been composed.
                if (!finished || state->done)
                    return;
                if (error || !image)
                    state->failed = true;
                else
                    state->images[i] = image;
                // Counted down for errors too. Otherwise a failed photo would hold the progress
                // display until the time limit.
                --state->pending;
                finish(false);
            });
    }
    // The timer isn't cancelled when the photos arrive in time: it then finds done set and
    // returns. Until it fires it keeps the shared state and the completion alive.
    kit::dispatch::after(kTrendImageTimeLimit, [finish] { finish(true); });
}
