#include <sys/socket.h>
#include <netinet/in.h>
#include <poll.h>

#include "tests/Controller/Account/AccountFixture.h"
#include "tests/support/PlaceholderPixels.h"

#include "api/client/ATInitModel.h"
#include "api/trend/ATImageModel.h"
#include "core/Vantle.h"
#include "core/KQUtilImages.h"
#include "core/KQUtilToast.h"
#include "core/KQUtilImageProcessing.h"
#include "kit/base/Text.h"
#include "kit/graphics/Image.h"
#include "kit/services/QQSDK.h"
#include "kit/services/WeChatSDK.h"
#include "kit/services/WeiboSDK.h"
#include "kit/testing/Finder.h"
#include "kit/testing/Screenshot.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "Util/XQMarginManager.h"
#include "ui/XQWebViewController.h"

namespace account_test {
namespace {

// The two base addresses build the expected links in the table below; types 10 to 12 use the
// second one.
constexpr const char* kWeb = "https://www.kiv-app.com";
constexpr const char* kSecond = "https://h5.kiv-app.com";
// Seeded into the memory cache by SetUp, so shares using it get their picture without a network
// request.
constexpr const char* kPictureUrl = "https://img.kiv-app.com/cached/picture.jpg";
// A loopback address meant to refuse the connection, which gives the tests a failed download
// without an outside server.
constexpr const char* kRefusedUrl = "http://127.0.0.1:1/refused.jpg";

// The size is in points and the scale is 2, so the default 200 x 150 gives 400 x 300 pixels.
// Distinct colours stand in for distinct photos.
std::shared_ptr<kit::Image> picture(uint32_t rgb, kit::Size size = {200, 150})
{
    return kit::Image::withColor(kit::Color::fromHex(rgb), size, 2);
}

// The three SDK stand-ins write into one outbox; each record names its SDK.
std::vector<kit::Json> requestsTo(const std::string& sdk)
{
    std::vector<kit::Json> out;
    // Reading WeChat's outbox is enough for QQ and Weibo too; the "sdk" field then separates the
    // records, and their order is kept.
    for (const auto& r : kit::WeChatSDK::shared().outbox().requests())
        if (r.value("sdk", "") == sdk)
            out.push_back(r);
    return out;
}

// Targets 1 and 2 are both WeChat, 3 is QQ, and any higher number falls through to Weibo, so
// callers should pass 1 to 4 only.
const char* sdkOf(int64_t target)
{
    return target <= 2 ? "wechat" : target == 3 ? "qq" : "weibo";
}

// The last request the SDK of `target` recorded, or null.
kit::Json lastRequest(int64_t target)
{
    auto requests = requestsTo(sdkOf(target));
    return requests.empty() ? kit::Json() : requests.back();
}

// Counts the requests of all three SDKs together, so a share that also went to a wrong SDK shows
// up as an extra one.
size_t requestCount()
{
    return kit::WeChatSDK::shared().outbox().requests().size();
}

// One kind of content as its page hands it over, and what its share carries.
struct TypeCase {
    // The same number selects the branch in shareType(), so a new row in the table needs a
    // matching case there.
    int64_t type;
    // Title and description are the common form, as QQ receives them; the exceptions for single
    // targets are applied in the test loop.
    std::string title;
    std::string description;
    std::string url;
};

// Longer than a post's description may be: 60 characters go in, and the row for type 8 expects the
// first 50 to come out.
const std::string kLongPost(60, 'p');

// The rows spell out complete expected texts and links instead of deriving them, so a change in
// the controller's wording or link format fails here. Type 4 expects a description of one space
// and type 7 an empty one.
const std::vector<TypeCase> kTypes = {
    {0, "我分享了来自“Kiv”的照片", "最Kiv的运动×潮流×装备", std::string(kWeb) + "/trend/share?trendId=501"},
    {1, "新品速递", "一双新鞋", std::string(kWeb) + "/news/share?newsId=88"},
    {2, "发售提醒", "周六发售", std::string(kWeb) + "/sell/share?sellId=12"},
    {3, "帮我看看真假", "细节图如下", std::string(kWeb) + "/identify/share?identifyId=34"},
    {4, "这里有最Kiv的运动×潮流×装备，你也赶快加入吧！", " ", std::string(kWeb) + "/client/barcode"},
    {5, "鞋友 分享邀请码", "KIV0001", "https://m.kiv-app.com/invite?code=KIV0001"},
    {6, "您的好友邀请您来投票", "分享来自“Kiv”的投票", std::string(kWeb) + "/trend/share?trendId=77"},
    {7, "跑鞋话题", "", std::string(kWeb) + "/posts/shareForum?forumId=9"},
    {8, "分享 「跑鞋话题」 下的帖子", std::string(50, 'p'), std::string(kWeb) + "/posts/share?postsId=66"},
    {9, "我分享了来自「Kiv」的小视频", "最Kiv的运动×潮流×装备", std::string(kWeb) + "/trend/share?trendId=55"},
    {10, "我在坚持[早起]，敢比么？", "最Kiv的运动×潮流×装备",
     std::string(kSecond) + "/clockIn/share?clockInId=3&userId=10001"},
    {11, "主播正在直播，一起来围观吧~", "今晚聊球鞋", std::string(kSecond) + "/room/share?roomId=5"},
    {12, "这双鞋值得买吗", "【小鹿】为我提供的购买建议",
     std::string(kSecond) + "/room/solveShare?template=0&solveId=6"},
    {13, "网页标题", "网页内容", "https://m.kiv-app.com/activity/1"},
};

// Gives each test the shared controller together with the cached pictures and start-up settings
// its shares depend on.
class ShareServiceTest : public AccountTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up before the shared cache, settings and models are touched.
        AccountTest::SetUp();
        auto& cache = kit::net::ImageLoader::shared().imageCache();
        cache.storeInMemory(picture(0x3366CC), kPictureUrl);
        // The logo is stored under its configured address because several shares, such as types 4,
        // 10, 11 and 12, bring no picture of their own but are still expected to carry a
        // thumbnail.
        cache.storeInMemory(picture(0xCC6633, {120, 120}), AppSettings::shared().value("shareLogoUrl"));
        auto init = std::make_shared<ATInitModel>();
        // The invitation link is this prefix followed by the code, so "KIV0001" must end the link
        // expected for type 5.
        init->invitateCodeUrl = "https://m.kiv-app.com/invite?code=";
        XQDefaultModel::sharedInstance().setIniModel(init);
        share_ = XQShareViewController::sharedInstance();
    }

    // Hands the content of `type` to the service as its page does; direct shares send at once,
    // configured ones are sent to `target` as the sheet's button would.
    void shareType(int64_t type, int64_t number)
    {
        auto cover = picture(0x11AA55);
        auto target = static_cast<XQShareTarget>(number);
        // Types 5 and 7 return from the switch because their calls have already sent. Breaking
        // instead would reach the send below and record a second request, which the caller's count
        // of exactly one would reject.
        switch (type) {
        case 0:
            // The photos, the portrait and the cover have different colours and roles: Moments is
            // sent a photo, while the thumbnail is taken from the cover.
            share_->configShareWithTrendsId("501", "", {picture(0x223344), picture(0x556677)}, picture(0x999999),
                                            "鞋友", cover);
            break;
        case 1: share_->configShareWithNewsId("88", "新品速递", "一双新鞋", kPictureUrl, true); break;
        case 2: share_->configShareWithSellId(12, "发售提醒", "周六发售", kPictureUrl); break;
        case 3: share_->configShareWithIdentifyId(34, "帮我看看真假", "细节图如下", kPictureUrl); break;
        case 4: share_->configShareFromAbout(); break;
        case 5: share_->shareInviteCodeWithTarget(target, "鞋友", "KIV0001", picture(0x999999)); return;
        case 6: share_->configShareWithVote(cover, "77"); break;
        case 7: share_->shareTopicWithTarget(target, "9", "跑鞋话题", cover); return;
        case 8: share_->configShareWithPostsId("66", "分享 「跑鞋话题」 下的帖子", kLongPost, cover); break;
        case 9: share_->configShareWithVideoId("55", "", cover); break;
        case 10: share_->configShareWithClockInId(3, "早起", "", "", 10001); break;
        case 11: share_->configShareWithRoomId(5, "主播正在直播，一起来围观吧~", "今晚聊球鞋"); break;
        case 12: share_->configShareWithReportId(6, "这双鞋值得买吗", "【小鹿】为我提供的购买建议"); break;
        case 13:
            share_->configShareWithH5("https://m.kiv-app.com/activity/1", "网页标题", "网页内容", kPictureUrl);
            break;
        }
        // Only configured content gets here. The switch has no default, so an unknown type would
        // arrive with nothing newly configured.
        share_->transToShareByShareTarget(target);
    }

    std::shared_ptr<XQShareViewController> share_;
};

// Runs all 14 types against 4 targets, 56 shares in one test. The general expectation is a web
// page with a thumbnail; Weibo and a trend sent to Moments are checked separately and skip the
// rest of the loop body.
TEST_F(ShareServiceTest, EveryTypeToEveryTargetRecordsTheExactRequest)
{
    // Both arrays start with an unused entry so that target numbers 1 to 4 can index them
    // directly.
    const char* kSdk[] = {"", "wechat", "wechat", "qq", "weibo"};
    const char* kTarget[] = {"", "session", "timeline", "qq", "weibo"};
    for (const auto& c : kTypes) {
        for (int64_t target = 1; target <= 4; ++target) {
            SCOPED_TRACE("type " + std::to_string(c.type) + " target " + std::to_string(target));
            // The outbox keeps growing through the loop, so each round compares with the count
            // taken just before its own share.
            size_t before = requestCount();
            shareType(c.type, target);
            // This has to stop the test on failure: without a new request, lastRequest() would
            // return one from an earlier round or null.
            ASSERT_EQ(requestCount(), before + 1);
            kit::Json r = lastRequest(target);
            EXPECT_EQ(r["sdk"], kSdk[target]);
            EXPECT_EQ(r["target"], kTarget[target]);
            if (target == 4) {
                // Weibo gets no separate title or link fields to check; everything is one text
                // made of lead, space, link and signature. Only a trend has a lead that differs
                // from its title, and the description is not part of the text.
                std::string lead = c.type == 0 ? "我分享了来自“Kiv”的照片，快来围观哦>>" : c.title;
                EXPECT_EQ(r["kind"], "image");
                EXPECT_EQ(r["text"], lead + " " + c.url + "（分享自 @KivAPP）");
                EXPECT_FALSE(r["image"].is_null());
                continue;
            }
            if (target == 2 && c.type == 0) {
                // Moments takes a trend photo as the picture itself.
                EXPECT_EQ(r["kind"], "image");
                EXPECT_EQ(r["title"], "");
                EXPECT_EQ(r["url"], "");
                EXPECT_FALSE(r["image"].is_null());
                // A picture message and a web page are mirror images here: the first fills "image"
                // and leaves "thumb" null, the second does the opposite.
                EXPECT_TRUE(r["thumb"].is_null());
                continue;
            }
            std::string title = c.title;
            std::string description = c.description;
            // In a chat, a topic is announced by a general title, and the topic's own name moves
            // down into the description, which is otherwise empty for type 7.
            if (target == 1 && c.type == 7) {
                title = "分享了来自“Kiv”的话题";
                description = c.title;
            }
            if (target == 2 && c.type == 6)
                title = "分享来自“Kiv”的投票";
            // For Moments the code is appended to the title without a space, giving "鞋友
            // 分享邀请码KIV0001"; the description still carries the code as well.
            if (target == 2 && c.type == 5)
                title += "KIV0001";
            EXPECT_EQ(r["kind"], "webpage");
            EXPECT_EQ(r["title"], title);
            EXPECT_EQ(r["description"], description);
            EXPECT_EQ(r["url"], c.url);
            EXPECT_TRUE(r["image"].is_null());
            // QQ gets no thumbnail for topics and posts even though shareType() passes a cover for
            // both. The comparison works both ways, so a missing thumbnail on any other type fails
            // too.
            bool noPreview = target == 3 && (c.type == 7 || c.type == 8);
            EXPECT_EQ(r["thumb"].is_null(), noPreview);
        }
    }
}

TEST_F(ShareServiceTest, ThumbnailsFitSeventyPointsAndComeFromTheTrendCover)
{
    // The photo is square and the cover is twice as wide as high, so the thumbnail's shape reveals
    // its source: the photo would give 140 x 140 pixels, the cover gives 140 x 70.
    share_->configShareWithTrendsId("501", "", {picture(0x223344, {300, 300})}, nullptr, "",
                                    picture(0x11AA55, {400, 200}));
    share_->transToShareByShareTarget(XQShareTarget::weChatSession);
    kit::Json r = lastRequest(1);
    // The record names only a file, so the picture is read back from the outbox folder and
    // measured in pixels.
    auto thumb = kit::Image::fromFile(kit::WeChatSDK::shared().outbox().picturesFolder() + "/" +
                                      r["thumb"]["file"].get<std::string>());
    ASSERT_TRUE(thumb);
    // 400 x 200 points at 2x fitted into 70 x 70 points: 70 x 35 points, 140 x 70 pixels.
    EXPECT_EQ(thumb->pixelWidth(), 140);
    EXPECT_EQ(thumb->pixelHeight(), 70);
}

TEST_F(ShareServiceTest, MissingAppsShowTheirToastsAndSendNothingFromTheSheet)
{
    // Both apps are reported missing before the sheet's buttons are used, as each button is
    // expected to check for its app before sending.
    kit::WeChatSDK::shared().setAppInstalled(false);
    kit::QQSDK::shared().setAppInstalled(false);
    share_->configShareWithVote(picture(0x11AA55), "77");
    share_->shareWeChatSession();
    share_->shareWeChatTimeLine();
    share_->shareQQ();
    EXPECT_EQ(requestCount(), 0u);
    // The toasts are compared as an ordered list: the two WeChat buttons each show their own, so
    // the same text must appear twice.
    EXPECT_EQ(KQUtil::recentToasts(),
              (std::vector<std::string>{"您的设备没有安装微信", "您的设备没有安装微信", "您的设备没有安装QQ"}));
    // Direct shares to WeChat friends are not checked first.
    share_->shareVoteWithTarget(XQShareTarget::weChatSession, picture(0x11AA55), "77");
    // The request still reaches the SDK and is recorded, but marked as not delivered, whereas the
    // sheet's buttons above left no record at all.
    EXPECT_EQ(requestsTo("wechat").size(), 1u);
    EXPECT_FALSE(lastRequest(1)["delivered"].get<bool>());
}

// Covers the delayed path: without the Weibo app the sheet has to be gone before the share is
// handed over.
TEST_F(ShareServiceTest, WeiboMissingWithTheSheetOpenClosesItAndSendsOnceHalfASecondLater)
{
    kit::WeiboSDK::shared().setAppInstalled(false);
    share_->configShareWithIdentifyId(34, "帮我看看真假", "细节图如下", kPictureUrl);
    // Lets the sheet finish opening; the delayed path is only taken into account here with the
    // sheet on screen.
    settle();
    ASSERT_TRUE(share_->isAppear());
    share_->shareWeibo();
    EXPECT_FALSE(share_->isAppear());
    // The two steps bracket the half second: nothing may be recorded at 0.4 s, and the request
    // must be there at 0.6 s.
    advance(0.4);
    EXPECT_TRUE(requestsTo("weibo").empty());
    advance(0.2);
    EXPECT_EQ(requestsTo("weibo").size(), 1u);
    // The request carries its authorisation: the redirect address registered with Weibo, scope "all".
    kit::Json weibo = requestsTo("weibo").front();
    EXPECT_EQ(weibo["authorize"],
              (kit::Json{{"redirectURI", AppSettings::shared().value("weiboRedirectUri")}, {"scope", "all"}}));
    EXPECT_FALSE(AppSettings::shared().value("weiboRedirectUri").empty());
    EXPECT_EQ(weibo["accessToken"], false);
    // Well past the delay, the count must still be one, which rules out a repeated send.
    advance(2);
    EXPECT_EQ(requestsTo("weibo").size(), 1u);
    // The sheet closes first (recording its cancel), then the Weibo share is recorded.
    EXPECT_EQ(events(), (std::vector<Event>{{"identifyDetail", R"({"version_2":"extendCancel"})"},
                                            {"identifyDetail", R"({"version_2":"extendWeibo"})"}}));
}

TEST_F(ShareServiceTest, AppShareAndDirectShareRulesAndLatePicturesStayWithTheirShare)
{
    // The application to a target 0.2 s later; 5 does nothing.
    share_->shareAppWithTarget(static_cast<XQShareTarget>(5));
    // Waiting 0.3 s passes the 0.2 s delay, so an empty outbox means the call was ignored and not
    // merely still pending.
    advance(0.3);
    EXPECT_EQ(requestCount(), 0u);
    share_->shareAppWithTarget(XQShareTarget::qq);
    advance(0.3);
    EXPECT_EQ(lastRequest(3)["title"], "这里有最Kiv的运动×潮流×装备，你也赶快加入吧！");
    EXPECT_EQ(events().back(), (Event{"settingDetail", R"({"version_1":"aboutPageShareQQ"})"}));

    // A direct short-video share without a cover goes with the logo picture.
    share_->shareVideoWithTarget(XQShareTarget::qq, "55", "", nullptr);
    EXPECT_FALSE(lastRequest(3)["thumb"].is_null());
    // Numbers just outside the range 1 to 4. Nothing is asserted afterwards; the calls only have
    // to return normally.
    share_->transToShareByShareTarget(static_cast<XQShareTarget>(0));
    share_->transToShareByShareTarget(static_cast<XQShareTarget>(5));

    // A web page whose picture fails never opens the sheet; a later share is not touched by it.
    share_->configShareWithH5("https://m.kiv-app.com/a", "网页", "内容", kRefusedUrl);
    share_->configShareWithRoomId(5, "直播", "主题");
    // Remembered before the refused download is known to have answered, so a late answer that
    // replaced the room's picture would show as a difference below.
    auto roomPicture = share_->image();
    // Asked again, the address joins the download in flight (or fails anew): once this answer
    // came, the share's had come before it.
    bool failed = false;
    kit::net::ImageLoader::shared().loadImage(
        kRefusedUrl, kit::net::ImageLoader::none, {},
        [&failed](std::shared_ptr<kit::Image> image, const std::optional<kit::Error>&, kit::net::ImageCacheType,
                  bool finished, const std::string&) { failed = failed || (finished && !image); });
    ASSERT_TRUE(waitFor([&] { return failed; }));
    // The controller's own handling may still be queued when the failure is seen here, so the
    // queue is emptied before comparing.
    runUntilIdle();
    EXPECT_EQ(share_->image(), roomPicture);
    EXPECT_EQ(share_->shareType(), XQShareType::liveRoom);
}

// Three trends in turn: one whose photos are all available, one with a failing photo and one
// without photos. Only the first may reach an SDK.
TEST_F(ShareServiceTest, TrendPhotosAreComposedBeforeMomentsAndFailuresSendNothing)
{
    auto& cache = kit::net::ImageLoader::shared().imageCache();
    ATTrendModel trend;
    trend.trendId = 501;
    trend.images.resize(2);
    trend.images[0].url = "https://img.kiv-app.com/t/1.jpg";
    trend.images[1].url = "https://img.kiv-app.com/t/2.jpg";
    auto& margins = XQMarginManager::sharedInstance();
    // The cache is keyed by the address the share requests, which includes the display size: full
    // size for the first photo, half the width and height for the second. Seeding the plain
    // addresses would leave the share to download them.
    kit::Size full{margins.followTrendsWidth, margins.followTrendsHeight};
    cache.storeInMemory(picture(0x112233), KQUtil::matchUrl(trend.images[0].url, full, false, false));
    cache.storeInMemory(picture(0x445566),
                        KQUtil::matchUrl(trend.images[1].url, {full.width / 2, full.height / 2}, false, false));

    share_->shareTrendsWithTarget(XQShareTarget::weChatTimeline, trend, picture(0x11AA55));
    // Composing the photos takes place after the call returns, so the request has to be waited
    // for.
    ASSERT_TRUE(waitFor([] { return !requestsTo("wechat").empty(); }, 5));
    kit::Json r = lastRequest(2);
    EXPECT_EQ(r["kind"], "image");
    EXPECT_GT(r["image"]["bytes"].get<int64_t>(), 0);
    EXPECT_TRUE(KQUtil::recentToasts().empty());

    // A photo that fails: one toast, nothing sent.
    trend.images[1].url = kRefusedUrl;
    share_->shareTrendsWithTarget(XQShareTarget::weibo, trend, picture(0x11AA55));
    ASSERT_TRUE(waitFor([] { return !KQUtil::recentToasts().empty(); }));
    EXPECT_EQ(KQUtil::recentToasts(), std::vector<std::string>{"图片下载失败"});
    EXPECT_TRUE(requestsTo("weibo").empty());

    // A trend without photos sends nothing and says nothing.
    ATTrendModel empty;
    empty.trendId = 9;
    share_->shareTrendsWithTarget(XQShareTarget::weChatTimeline, empty, picture(0x11AA55));
    // Silence has no event to wait for, so all pending work is run before the counts are checked.
    runUntilIdle();
    // Both counts are left over from the earlier steps: one request from the first trend and one
    // toast from the failed photo.
    EXPECT_EQ(requestsTo("wechat").size(), 1u);
    EXPECT_EQ(KQUtil::recentToasts().size(), 1u);
}

// A trend's photos are composed by the core's shared picture: two photos stack on a canvas 1080
// pixels wide and 2159.9 high (rounded to whole pixels), the logo over the first.
TEST_F(ShareServiceTest, TrendPhotosBecomeTheCoresSharedPicture)
{
    auto& cache = kit::net::ImageLoader::shared().imageCache();
    ATTrendModel trend;
    trend.trendId = 502;
    trend.images.resize(2);
    trend.images[0].url = "https://img.kiv-app.com/t/3.jpg";
    trend.images[1].url = "https://img.kiv-app.com/t/4.jpg";
    auto& margins = XQMarginManager::sharedInstance();
    kit::Size full{margins.followTrendsWidth, margins.followTrendsHeight};
    cache.storeInMemory(picture(0x112233), KQUtil::matchUrl(trend.images[0].url, full, false, false));
    cache.storeInMemory(picture(0x445566),
                        KQUtil::matchUrl(trend.images[1].url, {full.width / 2, full.height / 2}, false, false));
    share_->shareTrendsWithTarget(XQShareTarget::weibo, trend, picture(0x11AA55));
    ASSERT_TRUE(waitFor([] { return !requestsTo("weibo").empty(); }, 5));
    auto composed = share_->image();
    ASSERT_TRUE(composed);
    // The expected layout is computed from pictures of the same size as the cached ones, so the
    // test follows the shared layout rule and allows one pixel for rounding.
    auto layout = KQUtil::sharedImageLayout({picture(0x112233), picture(0x445566)});
    EXPECT_EQ(composed->pixelWidth(), 1080);
    EXPECT_NEAR(composed->pixelHeight(), layout.canvas.height, 1.0);
}

// Pictures fetched for a share are only sent: the share holds the picture it sends, at the size
// it came, and the memory tier, which keeps what lists show, holds none of them (the disk tier has
// their bytes for the next share).
TEST_F(ShareServiceTest, PicturesFetchedForAShareStayOutOfTheMemoryTier)
{
    auto& cache = kit::net::ImageLoader::shared().imageCache();
    // These pictures come from the sandbox server and are not seeded, so the share really
    // downloads them and the loader decides which cache tier keeps them.
    const std::string samples = sandbox().server().baseUrl() + "/storage/samples/";
    auto& margins = XQMarginManager::sharedInstance();
    const kit::Size full{margins.followTrendsWidth, margins.followTrendsHeight};
    struct Case {
        const char* name;
        bool trend;
        std::vector<std::string> fetched; // the addresses the share asks the loader for
    };
    // The trend's entries are the sized addresses the loader sees, while its model below is given
    // the plain ones; checking the plain addresses would look up the wrong cache keys.
    const std::vector<Case> cases = {
        {"a news share's picture", false, {samples + "sample03.jpg"}},
        {"a trend's photos",
         true,
         {KQUtil::matchUrl(samples + "sample04.jpg", full, false, false),
          KQUtil::matchUrl(samples + "sample05.jpg", {full.width / 2, full.height / 2}, false, false)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases send to Weibo, so the second must wait for a request beyond the one left by
        // the first.
        const size_t sent = requestsTo("weibo").size();
        if (c.trend) {
            ATTrendModel trend;
            trend.trendId = 503;
            trend.images.resize(2);
            trend.images[0].url = samples + "sample04.jpg";
            trend.images[1].url = samples + "sample05.jpg";
            share_->shareTrendsWithTarget(XQShareTarget::weibo, trend, picture(0x11AA55));
        } else {
            share_->configShareWithNewsId("88", "新品速递", "一双新鞋", c.fetched.front(), false);
            // The news picture arrives after the call returns. Sending before the controller holds
            // it would not test the fetched picture.
            ASSERT_TRUE(waitFor([&] { return share_->image() && share_->image()->pixelWidth() > 70; }));
            share_->transToShareByShareTarget(XQShareTarget::weibo);
        }
        ASSERT_TRUE(waitFor([&] { return requestsTo("weibo").size() > sent; }, 30));
        for (const auto& url : c.fetched) {
            SCOPED_TRACE(url);
            EXPECT_FALSE(cache.imageFromMemory(url));
            EXPECT_TRUE(cache.diskImageExists(url));
        }
        // Only the news share holds a fetched picture as it came. A trend's share holds the
        // composition of its photos, whose size matches neither of them.
        if (!c.trend) {
            // Reading back without keeping the picture leaves the memory tier as the share left
            // it.
            auto stored = cache.imageFromDisk(c.fetched.front(), kit::net::ImageCache::KeepInMemory::no);
            ASSERT_TRUE(stored && share_->image());
            EXPECT_EQ(share_->image()->pixelWidth(), stored->pixelWidth());
            EXPECT_EQ(share_->image()->pixelHeight(), stored->pixelHeight());
        }
    }
}

// A photo that fails cancels its share, but one that merely hangs must not block it: once the time
// limit has passed, the share goes out with a picture and without a toast.
TEST_F(ShareServiceTest, APhotoThatNeverAnswersIsGivenUpAfterTheTimeLimit)
{
    // A server that takes the connection and never answers.
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, so the system picks a free one at bind; getsockname() then tells which,
    // and the photo's address is built from it.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Connections are completed by the system while they wait in the queue. Since accept() is
    // never called, the client is connected but gets no reply.
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::string silent = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/slow.jpg";

    auto& margins = XQMarginManager::sharedInstance();
    kit::Size full{margins.followTrendsWidth, margins.followTrendsHeight};
    ATTrendModel trend;
    trend.trendId = 502;
    trend.images.resize(2);
    trend.images[0].url = "https://img.kiv-app.com/t/3.jpg";
    trend.images[1].url = silent;
    kit::net::ImageLoader::shared().imageCache().storeInMemory(
        picture(0x112233), KQUtil::matchUrl(trend.images[0].url, full, false, false));

    share_->shareTrendsWithTarget(XQShareTarget::weibo, trend, picture(0x11AA55));
    // The cached photo is in; the other one's download has reached the silent server.
    ASSERT_TRUE(waitFor([&] {
        // A listening socket becomes readable when a connection is pending. The zero timeout makes
        // this a quick look, so waitFor() can keep running other work between checks.
        pollfd waiting{listener, POLLIN, 0};
        return ::poll(&waiting, 1, 0) > 0;
    }));
    // Background work and its follow-ups are finished first, so an empty outbox shows that the
    // share is waiting for the second photo and not for the cached one.
    kit::dispatch::drainBackground();
    runUntilIdle();
    EXPECT_TRUE(requestsTo("weibo").empty());
    // The download stays under way while the share's time limit runs out.
    letTimersRunDuringWork();
    advance(XQShareViewController::kTrendImageTimeLimit);
    ASSERT_EQ(requestsTo("weibo").size(), 1u);
    EXPECT_FALSE(lastRequest(4)["image"].is_null());
    EXPECT_TRUE(KQUtil::recentToasts().empty());
    // The hanging download is ended before its server socket closes, so it does not live on past
    // this test.
    kit::net::ImageLoader::shared().cancelAll();
    ::close(listener);
}

TEST_F(ShareServiceTest, SheetWithTheReportRowOpensClosesAndIsPhotographed)
{
    // Both flags are set before the content is configured, because configuring it opens the sheet
    // and fixes its height and rows.
    share_->setShowReport(true);
    share_->setIsTrendDetail(true);
    share_->configShareWithTrendsId("501", "", {picture(0x223344)}, nullptr, "", picture(0x11AA55));
    settle();
    ASSERT_TRUE(share_->isAppear());
    EXPECT_EQ(share_->mainViewHeight(), 256);
    auto window = share_->shareWindow();
    // The panel's lower edge must meet the bottom of the window once the opening animation is
    // over.
    EXPECT_DOUBLE_EQ(share_->mainView()->frame().maxY(), window->bounds().size.height);
    for (const char* text : {"微信好友", "朋友圈", "新浪微博", "QQ", "举报", "取消"})
        EXPECT_TRUE(kit::testing::findViewByText(window, text)) << text;
    auto qq = std::dynamic_pointer_cast<kit::Button>(kit::testing::findViewByText(window, "QQ"));
    ASSERT_TRUE(qq);
    // 375 points wide: a gap of 35 between the 50-point buttons.
    EXPECT_DOUBLE_EQ(qq->frame().origin.x, 35 * 4 + 50 * 3);
    // Each target's picture stands over the middle of its title.
    for (const char* text : {"微信好友", "朋友圈", "新浪微博", "QQ"}) {
        auto button = std::dynamic_pointer_cast<kit::Button>(kit::testing::findViewByText(window, text));
        ASSERT_TRUE(button) << text;
        // The frames of the picture and the title are set by layout, so it is forced before they
        // are compared.
        button->layoutIfNeeded();
        EXPECT_NEAR(button->imageView()->frame().midX(), button->titleLabel()->frame().midX(), 0.5) << text;
    }
    const std::string shot = std::string(ACCOUNT_SHOTS_DIR) + "/share-sheet.png";
    EXPECT_EQ(kiv::test::placeholderPixelsOnScreen(window, shot), 0) << "a named picture is missing";
    // The panel is a light sheet over the dimmed screen, its dark titles readable.
    auto pixels = kit::Image::fromFile(shot);
    ASSERT_TRUE(pixels);
    // Frames are in points and the screenshot in pixels; this ratio converts between them.
    const double scale = pixels->pixelWidth() / window->bounds().size.width;
    const kit::Rect panel = share_->mainView()->frame();
    // Samples 6 points from the left edge, clear of the first button, which starts at 35, so the
    // colour is the panel's own background.
    const kit::Color ground = pixels->pixelColor(int(6 * scale), int((panel.y() + 140) * scale));
    // A weighted brightness in which white gives 1.0; the dimmed screen showing through would pull
    // it below the limit.
    EXPECT_GT(ground.red * 0.3 + ground.green * 0.59 + ground.blue * 0.11, 0.85);
    EXPECT_GT(ground.alpha, 0.95);

    ASSERT_TRUE(kit::testing::tapText("QQ"));
    settle();
    EXPECT_TRUE(share_->isAppear()); // a send keeps the sheet open
    EXPECT_EQ(lastRequest(3)["url"], std::string(kWeb) + "/trend/share?trendId=501");

    ASSERT_TRUE(kit::testing::tapText("取消"));
    settle();
    EXPECT_FALSE(share_->isAppear());
    EXPECT_TRUE(window->isHidden());
    // Closing resets the report option, and the height drops from 256 to 150, so the next share
    // does not inherit the row.
    EXPECT_FALSE(share_->showReport());
    EXPECT_EQ(share_->mainViewHeight(), 150);
    EXPECT_EQ(events(), (std::vector<Event>{{"trendsDetail", R"({"version_2":"extendQQ"})"},
                                            {"trendsDetail", R"({"version_2":"extendCancel"})"}}));
}

// Once the share feature has registered, a web page's share event shares the page through the
// shared instance: a null or missing field reads as empty text.
TEST_F(ShareServiceTest, WebPageShareEventReachesTheSharedInstance)
{
    XQShareViewController::registerWebShare();
    // Accepts every host so that the sandbox page's event is let through; the check is global and
    // is cleared at the end.
    Vantle::setTrustedHostCheck([](const std::string&) { return true; });
    auto page = XQWebViewController::makeWithUrl(sandbox().baseUrl() + "/h5/identify", "鉴定报告");
    kit::Json payload{{"title", "鉴定报告"}, {"content", nullptr}, {"url", "https://m.kiv-app.com/r/1"}};
    kit::Json envelope{{"type", "shareH5"}, {"id", 1}, {"payload", payload}};
    // The JSON travels in the query of the address, so its quotes, braces and non-ASCII text have
    // to be escaped.
    auto event = kit::URLRequest::requestWithURL("vantle://event?" + kit::percentEscape(kit::json::compact(envelope)));
    // False means the web view does not navigate: the address is consumed as an event, and its
    // effect shows on the shared instance.
    EXPECT_FALSE(page->shouldStartLoadWithRequest(*page->webView(), event, kit::WebViewNavigationType::other));
    EXPECT_EQ(share_->shareType(), XQShareType::webPage);
    EXPECT_EQ(share_->title(), "鉴定报告");
    EXPECT_EQ(share_->subContent(), "");
    EXPECT_EQ(share_->getShareUrl(), "https://m.kiv-app.com/r/1");
    // Both hooks are global and would otherwise stay in force for later tests. The checks above do
    // not stop the test on failure, so these lines are still reached.
    Vantle::setTrustedHostCheck(nullptr);
    XQWebViewController::setShareH5Handler(nullptr);
}

} // namespace
} // namespace account_test
