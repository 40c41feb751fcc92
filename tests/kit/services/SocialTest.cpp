/*
 * Covers sharing and login through three social SDKs and the login service that sits on top of
 * them. A share request is written to an outbox that all three SDKs use, whether or not it could
 * be delivered. A login is answered by an identity provider or by an address that the social app
 * opens, and the outcome reaches the caller's callback as a code, with the account kept in the
 * service. The SDK objects are shared across the process, so the fixture resets them on both sides
 * of each test and registers the app ids before it sets up the login service.
 */
#include "ServicesTest.h"
#include "kit/base/Crypto.h"
#include "kit/base/Files.h"
#include "kit/services/QQSDK.h"
#include "kit/services/SocialLoginService.h"
#include "kit/services/WeChatSDK.h"
#include "kit/services/WeiboSDK.h"

namespace kit {
namespace {

class SocialTest : public testing::ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // App ids, installed flags and callbacks live in the shared SDK objects, so they are
        // replaced before anything is registered. This comes after the base SetUp, when the
        // temporary home is in place.
        resetShared();
        WeChatSDK::shared().registerApp("wx0123456789abcdef");
        QQSDK::shared().registerApp("1104123456");
        WeiboSDK::shared().registerApp("123456789");
        login = SocialLoginService::create(folder);
        login->setAppKey("0123456789abcdef01234567");
        login->setQQWithAppId("1104123456", "qqEimKgmRyovns89", "https://share.example/app");
        login->setWeChatWithAppId("wx0123456789abcdef", "0123456789abcdef0123456789abcdef",
                                  "https://share.example/app");
        login->setWeiboSsoWithRedirectURL("https://share.example/weibo");
    }

    void TearDown() override
    {
        // The shared objects go before the base fixture removes the home they worked in.
        resetShared();
        ServicesTest::TearDown();
    }

    static void resetShared()
    {
        WeChatSDK::resetSharedForTesting();
        QQSDK::resetSharedForTesting();
        WeiboSDK::resetSharedForTesting();
    }

    // Logs in and returns the answer code once the run loop has settled.
    std::optional<int> loginWith(const std::string& platform)
    {
        // Stays empty when no answer came, which tells a login still waiting from one that failed.
        // The callback writes to this local variable, so use the helper only for logins that are
        // answered by the time the loop is idle.
        std::optional<int> code;
        login->loginWithPlatform(platform, [&code](int answer) { code = answer; });
        runUntilIdle();
        return code;
    }

    std::shared_ptr<SocialLoginService> login;
};

TEST_F(SocialTest, ShareRequestsLandInTheOutboxWithAllTheirFields)
{
    ShareMessage card;
    card.kind = ShareContentKind::webpage;
    card.title = "我分享了来自“Kiv”的照片";
    card.description = "最Kiv的运动×潮流×装备";
    card.url = "https://web.example/trend/share?trendId=42";
    // The length is given by hand: one byte for \x89 and nine for "PNG thumb" make the 10 bytes
    // expected in the outbox.
    card.thumbData = std::string("\x89PNG thumb", 10);
    EXPECT_TRUE(WeChatSDK::shared().sendReq(card, WeChatScene::session));

    ShareMessage picture;
    picture.kind = ShareContentKind::image;
    picture.imageData = std::string(5000, '\x7f');
    EXPECT_TRUE(WeChatSDK::shared().sendReq(picture, WeChatScene::timeline));

    ShareMessage weibo;
    weibo.kind = ShareContentKind::image;
    weibo.text = "我分享了来自“Kiv”的照片 https://web.example/trend/share?trendId=42";
    weibo.imageData = "jpeg bytes";
    WeiboSDK::shared().setAppInstalled(false);
    EXPECT_TRUE(WeiboSDK::shared().sendRequest(weibo)) << "the Weibo SDK shares without its app";

    ShareMessage qq;
    qq.kind = ShareContentKind::webpage;
    qq.title = "分享了来自“Kiv”的话题";
    qq.url = "https://web.example/posts/shareForum?forumId=7";
    qq.imageURL = "https://img.example/cover.png";
    // A missing QQ app makes sendReq return false, but the request is still recorded, with
    // delivered set to false. Weibo above behaves differently and reports success without its app.
    QQSDK::shared().setAppInstalled(false);
    EXPECT_FALSE(QQSDK::shared().sendReq(qq)) << "QQ is not installed";

    // The outbox is reached through WeChat but holds the requests of all three SDKs in sending
    // order: two from WeChat, then Weibo, then QQ.
    auto& outbox = WeChatSDK::shared().outbox();
    const auto requests = outbox.requests();
    ASSERT_EQ(requests.size(), 4u);
    const Json& first = requests[0];
    EXPECT_EQ(first["sdk"], "wechat");
    EXPECT_EQ(first["target"], "session");
    EXPECT_EQ(first["kind"], "webpage");
    EXPECT_EQ(first["title"], card.title);
    EXPECT_EQ(first["description"], card.description);
    EXPECT_EQ(first["url"], card.url);
    EXPECT_EQ(first["delivered"], true);
    // The card has no imageData, so its image is null. The thumbnail is an object with a size, an
    // md5 and the name of a file in the pictures folder, whose content must equal the original
    // bytes.
    EXPECT_TRUE(first["image"].is_null());
    ASSERT_TRUE(first["thumb"].is_object());
    EXPECT_EQ(first["thumb"]["bytes"], 10);
    EXPECT_EQ(first["thumb"]["md5"], md5Hex(card.thumbData));
    EXPECT_EQ(files::read(files::join(outbox.picturesFolder(), first["thumb"]["file"].get<std::string>())),
              card.thumbData);

    EXPECT_EQ(requests[1]["target"], "timeline");
    EXPECT_EQ(requests[1]["image"]["bytes"], 5000);
    EXPECT_EQ(requests[2]["sdk"], "weibo");
    EXPECT_EQ(requests[2]["text"], weibo.text);
    EXPECT_EQ(requests[3]["sdk"], "qq");
    EXPECT_EQ(requests[3]["imageURL"], qq.imageURL);
    EXPECT_EQ(requests[3]["delivered"], false);
}

TEST_F(SocialTest, InstalledChecksAreConfigurable)
{
    EXPECT_TRUE(WeChatSDK::shared().isWXAppInstalled());
    EXPECT_TRUE(QQSDK::shared().isQQInstalled() && QQSDK::shared().isQQSupportApi());
    EXPECT_TRUE(WeiboSDK::shared().isWeiboAppInstalled());
    WeChatSDK::shared().setAppInstalled(false);
    EXPECT_FALSE(WeChatSDK::shared().isWXAppInstalled());
    EXPECT_FALSE(WeChatSDK::shared().sendReq(ShareMessage{}, WeChatScene::session));

    // The variable lists the apps to treat as missing. The mixed case and the space after the
    // comma are deliberate, as both must be accepted. The reset makes new SDK objects that take it
    // into account, and it also undoes the setAppInstalled(false) above, so WeChat is installed
    // again.
    setenv("KIV_SOCIAL_MISSING", "qq, Weibo", 1);
    resetShared();
    EXPECT_TRUE(WeChatSDK::shared().isWXAppInstalled());
    EXPECT_FALSE(QQSDK::shared().isQQInstalled());
    EXPECT_FALSE(WeiboSDK::shared().isWeiboAppInstalled());
    // The environment belongs to the whole process, so the variable is removed before it can
    // affect later tests.
    unsetenv("KIV_SOCIAL_MISSING");

    // A separate object with no app id: the empty id is refused, and sending then fails although
    // the message is the same kind of empty one as above.
    WeChatSDK unregistered(folder);
    EXPECT_FALSE(unregistered.registerApp(""));
    EXPECT_FALSE(unregistered.sendReq(ShareMessage{}, WeChatScene::session)) << "no app id registered";
}

TEST_F(SocialTest, DefaultLoginGivesTheSameMemberPerHomeAndKeepsTokensOffDisk)
{
    // No identity provider is set, so the service makes up an account of its own. Its usid has to
    // stay the same over repeated logins on one platform and differ between platforms.
    EXPECT_EQ(loginWith(kSocialPlatformWeChat), socialResponseSuccess);
    const auto first = login->authorizedAccount(kSocialPlatformWeChat);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->usid.empty());
    EXPECT_FALSE(first->accessToken.empty());

    EXPECT_EQ(loginWith(kSocialPlatformWeChat), socialResponseSuccess);
    EXPECT_EQ(login->authorizedAccount(kSocialPlatformWeChat)->usid, first->usid);
    EXPECT_EQ(loginWith(kSocialPlatformQQ), socialResponseSuccess);
    EXPECT_NE(login->authorizedAccount(kSocialPlatformQQ)->usid, first->usid);

    // Looks through the whole home, subfolders included, for the token text. Entries that give no
    // content are passed over.
    for (const auto& name : files::enumerate(home, files::Recursion::deep)) {
        const auto contents = files::read(files::join(home, name));
        if (contents) {
            EXPECT_EQ(contents->find(first->accessToken), std::string::npos) << name;
        }
    }
}

TEST_F(SocialTest, ProviderAnswersAndRefusals)
{
    // The provider answers with an account or with nothing. Nothing means the member cancelled,
    // which must lead to the cancel code and leave no account behind.
    login->setIdentityProvider([](const std::string& platform, SocialLoginService::AccountCallback done) {
        if (platform == kSocialPlatformWeibo) {
            done(std::nullopt); // the member cancelled
            return;
        }
        done(SocialAccount{platform, "openid-77", "access", "refresh", "跑鞋控", "https://img.example/a.png"});
    });
    EXPECT_EQ(loginWith(kSocialPlatformQQ), socialResponseSuccess);
    const auto account = login->authorizedAccount(kSocialPlatformQQ);
    ASSERT_TRUE(account);
    EXPECT_EQ(account->usid, "openid-77");
    EXPECT_EQ(account->refreshToken, "refresh");
    EXPECT_EQ(account->userName, "跑鞋控");

    EXPECT_EQ(loginWith(kSocialPlatformWeibo), socialResponseCancel);
    EXPECT_FALSE(login->authorizedAccount(kSocialPlatformWeibo));

    // Two ways to fail without the provider's help: a platform name the service does not know, and
    // a service on which none of the set-up calls were made.
    EXPECT_EQ(loginWith("facebook"), socialResponseFailed);
    auto bare = SocialLoginService::create(folder);
    std::optional<int> code;
    bare->loginWithPlatform(kSocialPlatformWeChat, [&code](int answer) { code = answer; });
    runUntilIdle();
    EXPECT_EQ(code, socialResponseFailed) << "WeChat not set up";
}

TEST_F(SocialTest, LoginWaitingForTheAddressTheSocialAppOpens)
{
    // This provider never calls back, so the login stays pending until an address arrives.
    login->setIdentityProvider([](const std::string&, SocialLoginService::AccountCallback) {});
    std::vector<int> codes;
    login->loginWithPlatform(kSocialPlatformWeChat, [&codes](int code) { codes.push_back(code); });
    runUntilIdle();
    EXPECT_TRUE(codes.empty());
    EXPECT_TRUE(login->isLoginPending(kSocialPlatformWeChat));

    std::vector<Json> sdkAnswers;
    WeChatSDK::shared().onResponse = [&sdkAnswers](const Json& fields) { sdkAnswers.push_back(fields); };
    EXPECT_FALSE(login->handleOpenURL("https://example.com/?openid=x"));
    EXPECT_FALSE(login->handleOpenURL("tencent999://qzapp?openid=x")) << "another app's QQ id";
    // The scheme is the registered WeChat app id. Values are percent-decoded, so o%2D1 becomes o-1
    // and %E9%9E%8B becomes 鞋. The login is answered inside this call, as the codes are checked
    // without running the loop.
    EXPECT_TRUE(login->handleOpenURL(
        "wx0123456789abcdef://oauth?openid=o%2D1&access_token=t1&refresh_token=r1&name=%E9%9E%8B"));
    EXPECT_EQ(codes, std::vector<int>{socialResponseSuccess});
    EXPECT_EQ(login->authorizedAccount(kSocialPlatformWeChat)->usid, "o-1");
    EXPECT_EQ(login->authorizedAccount(kSocialPlatformWeChat)->userName, "鞋");
    ASSERT_EQ(sdkAnswers.size(), 1u);

    // A second address, and the provider's late answer, change nothing.
    EXPECT_TRUE(login->handleOpenURL("wx0123456789abcdef://oauth?openid=o-2"));
    EXPECT_EQ(codes.size(), 1u);
    EXPECT_EQ(login->authorizedAccount(kSocialPlatformWeChat)->usid, "o-1");

    login->loginWithPlatform(kSocialPlatformQQ, [&codes](int code) { codes.push_back(code); });
    EXPECT_TRUE(login->handleOpenURL("tencent1104123456://qzapp?error=cancel"));
    EXPECT_EQ(codes.back(), socialResponseCancel);

    // A new login while one waits answers the first one as cancelled.
    login->loginWithPlatform(kSocialPlatformWeibo, [&codes](int code) { codes.push_back(code); });
    // The second callback multiplies its code by ten, which shows which of the two logins was
    // answered.
    login->loginWithPlatform(kSocialPlatformWeibo, [&codes](int code) { codes.push_back(code * 10); });
    runUntilIdle();
    EXPECT_EQ(codes.back(), socialResponseCancel);
    EXPECT_TRUE(login->handleOpenURL("wb123456789://response?openid=w"));
    EXPECT_EQ(codes.back(), socialResponseSuccess * 10);
}

} // namespace
} // namespace kit
