#include "tests/Controller/Login/LoginFixture.h"

#include "api/users/ATUsersModel.h"

#include "Controller/Account/XQLoginRecommendViewController.h"
#include "Controller/Login/XQFinishRegViewController.h"
#include "Controller/Login/XQLoginViewController.h"
#include "Controller/Login/XQRegisterViewController.h"
#include "Tools/LoginGate/XQSocialLoginController.h"
#include "Tools/LoginGate/XQSocialManager.h"
#include "Controller/Login/XQTavuLoginController.h"
#include "ui/XQButton.h"
#include "View/Login/XQLeftTextField.h"
#include "View/Login/XQMobileTextField.h"
#include "View/Login/XQPasswordTextField.h"
#include "core/KQUtilToast.h"
#include "tests/support/NamedScreen.h"

namespace login_test {
namespace {

class SocialLoginTest : public LoginFlowTest {
public:
    void SetUp() override
    {
        LoginFlowTest::SetUp();
        configure(false, false);
        // Members 10002 and 10003 have bound a QQ and a Weibo account (10001 a WeChat one already).
        sandbox_->server().store().update("members", [](kit::Json& d) {
            d["socialAccounts"].push_back({{"type", "qq"}, {"openId", "qq-open-10002"}, {"userId", 10002}});
            d["socialAccounts"].push_back({{"type", "weibo"}, {"openId", "wb-open-10003"}, {"userId", 10003}});
        });
    }

    void authorise(const std::string& platform, const std::string& openId)
    {
        kit::SocialAccount account;
        account.usid = openId;
        account.accessToken = "at-" + openId;
        account.refreshToken = "rt-" + openId;
        account.userName = "platform name";
        identities_[platform] = account;
    }
};

struct Platform {
    const char* platform;
    const char* type;
    const char* openId;
    const char* userId;
    const char* rowButton; // the login screen's social row (dark)
    const char* attribute; // analytics value of the row
};

const Platform kPlatforms[] = {
    {"wxsession", "weixin", "wx-open-10001", "10001", "share_weixin", "wechat"},
    {"qq", "qq", "qq-open-10002", "10002", "share_qq", "qq"},
    {"sina", "weibo", "wb-open-10003", "10003", "share_weibo", "weibo"},
};

// Each platform of the login screen's social row logs a known account in: the platform's ids go
// to /users/authorize with its type word and expire 0, the member is kept, the guest screens
// close, and the row records its tap under the login screen's name.
TEST_F(SocialLoginTest, EachPlatformLogsAKnownAccountIn)
{
    for (const auto& p : kPlatforms) {
        SCOPED_TRACE(p.platform);
        sandbox_->server().clearRequests();
        KQUserManager::sharedInstance().logout();
        openGuestFlow();
        ASSERT_TRUE(guestNav());
        auto login = kit::create<XQLoginViewController>();
        push(login);
        authorise(p.platform, p.openId);
        auto row = login->socialLoginController()->containerView();
        ASSERT_FALSE(row->isHidden());
        ASSERT_TRUE(tapView(kit::testing::findViewByIdentifier(row, p.rowButton)));
        ASSERT_TRUE(waitForAnswers("/users/authorize")) << "no authorisation reached the server";
        // The answer reaches the client after the server logged the request; other requests of the
        // guest screens may be in flight meanwhile.
        ASSERT_TRUE(waitFor([] { return KQUserManager::sharedInstance().isLogin(); }))
            << kit::testing::viewTree(login->view());
        settle();

        EXPECT_EQ(KQUserManager::sharedInstance().loginUser()->userId, p.userId);
        ASSERT_EQ(sentParams("/users/authorize").size(), 1u);
        EXPECT_EQ(sentParams("/users/authorize")[0], params(kit::Json{{"expire", "0"},
                                                                      {"refreshToken", std::string("rt-") + p.openId},
                                                                      {"type", p.type},
                                                                      {"accessToken", std::string("at-") + p.openId},
                                                                      {"openId", p.openId}}));
        EXPECT_EQ(guestNav(), nullptr);
        EXPECT_TRUE(recorded("generalLogin", p.attribute));
        EXPECT_FALSE(RZSettingModel::sharedInstance().lastLoginID()) << "a social login leaves the remembered number";
    }
}

// From the guest home's overlay: a cancelled authorisation changes nothing, a refusal shows the
// server's message, and an account the server does not know goes on to the finish-registration
// form, which creates the account without a number or a password and opens the recommendations.
TEST_F(SocialLoginTest, OverlayCancelRefusalAndNewAccount)
{
    openGuestFlow();
    auto home = top<XQGuestViewController>();
    ASSERT_TRUE(home);
    auto overlay = home->loginFragmentController()->loginContainerView();

    // Cancelled on the platform: no request, no message.
    ASSERT_TRUE(tapView(kit::testing::findViewByIdentifier(overlay, "login_sina")));
    settle();
    EXPECT_TRUE(recorded("firstPage", "weibo"));
    EXPECT_TRUE(sandbox_->requestLog("/users/authorize").empty());
    EXPECT_TRUE(KQUtil::recentToasts().empty());
    EXPECT_EQ(top<XQGuestViewController>(), home);

    // A QQ account nobody has registered yet.
    sandbox_->server().clearRequests();
    authorise("qq", "qq-open-fresh");
    ASSERT_TRUE(tapView(kit::testing::findViewByIdentifier(overlay, "login_qq")));
    ASSERT_TRUE(waitForAnswers("/users/authorize"));
    settle();
    auto form = top<XQFinishRegViewController>();
    ASSERT_TRUE(form);
    EXPECT_FALSE(KQUserManager::sharedInstance().isLogin());
    EXPECT_EQ(form->socialId(), std::optional<std::string>("qq-qq-open-fresh"));
    EXPECT_EQ(form->nickNameTextField()->text(), "新鞋友");
    EXPECT_EQ(form->sex(), 1);
    EXPECT_FALSE(form->mobileNo());

    RZSettingModel::sharedInstance().setLastLoginID(std::string("13900139000"));
    ASSERT_TRUE(tapView(form->loginButton()));
    ASSERT_TRUE(waitFor([] { return KQUserManager::sharedInstance().isLogin(); }));
    settle();
    auto sent = sentParams("/users/mobileRegister");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].value("socialId", ""), "qq-qq-open-fresh");
    EXPECT_EQ(sent[0].value("code", ""), "0");
    EXPECT_EQ(sent[0].value("sex", ""), "1");
    EXPECT_EQ(sent[0].value("userName", ""), "新鞋友");
    EXPECT_FALSE(sent[0].contains("mobile"));
    EXPECT_FALSE(sent[0].contains("password")) << "a social account has no password to send";
    EXPECT_TRUE(top<XQLoginRecommendViewController>());
    EXPECT_FALSE(RZSettingModel::sharedInstance().lastLoginID()) << "no number to remember";

    // The account is known from now on.
    KQUserManager::sharedInstance().logout();
    delegate_->rootNavController()->dismissViewController(false);
    settle();
    openGuestFlow();
    home = top<XQGuestViewController>();
    ASSERT_TRUE(home);
    ASSERT_TRUE(
        tapView(kit::testing::findViewByIdentifier(home->loginFragmentController()->loginContainerView(), "login_qq")));
    ASSERT_TRUE(waitFor([] { return KQUserManager::sharedInstance().isLogin(); }));
    settle();
    EXPECT_EQ(guestNav(), nullptr);

    // Refused by the server.
    KQUserManager::sharedInstance().logout();
    openGuestFlow();
    home = top<XQGuestViewController>();
    ASSERT_TRUE(home);
    overlay = home->loginFragmentController()->loginContainerView();
    KQUtil::clearRecentToasts();
    sandbox_->server().clearRequests();
    authorise("wxsession", "wx-open-10001");
    refuse("/users/authorize", 1500, "授权已过期");
    ASSERT_TRUE(tapView(kit::testing::findViewByIdentifier(overlay, "login_weixin")));
    ASSERT_TRUE(waitForAnswers("/users/authorize"));
    settle();
    EXPECT_EQ(KQUtil::recentToasts(), std::vector<std::string>{"授权已过期"});
    EXPECT_FALSE(KQUserManager::sharedInstance().isLogin());
    dismissToasts();
    EXPECT_FALSE(kit::ProgressHUD::HUDForView(home->view())) << "the progress indicator goes";
    EXPECT_EQ(top<XQGuestViewController>(), home);
}

// The review flag of the configuration hides every social control of the login forms.
TEST_F(SocialLoginTest, StoreReviewHidesTheSocialControls)
{
    configure(true, false);
    openGuestFlow();
    auto login = kit::create<XQLoginViewController>();
    push(login);
    auto tavu = kit::create<XQTavuLoginController>();
    push(tavu);
    auto reg = kit::create<XQRegisterViewController>();
    push(reg);
    EXPECT_TRUE(login->socialLoginController()->containerView()->isHidden());
    EXPECT_TRUE(tavu->socialLoginController()->containerView()->isHidden());
    EXPECT_TRUE(reg->socialLoginController()->containerView()->isHidden());
    EXPECT_TRUE(reg->privacyButton()->superview());
    auto home = delegate_->guestViewController();
    auto overlay = home->loginFragmentController()->loginContainerView();
    EXPECT_FALSE(kit::testing::findViewByIdentifier(overlay, "login_weixin"));
    EXPECT_TRUE(kit::testing::findViewByText(overlay, "塔乌登录"));
}

// Binding a social account to the logged-in member: the server's list of bound accounts is
// cached and its message shown; a refusal leaves the cached list; a cancelled authorisation sends
// nothing.
TEST_F(SocialLoginTest, BindingCachesTheBoundAccounts)
{
    openGuestFlow();
    auto screen = kit::create<NamedScreen>("XQAccountSecurityController");
    push(screen);
    ATUsersModel profile;
    profile.userId = 10001;
    profile.userName = "鞋柜里的白色高帮";
    KQUserManager::sharedInstance().saveUser(profile, sandbox_->server().store().createSession(10001));
    int changes = 0;
    XQSocialManager::unionListDidChange() = [&changes] { ++changes; };

    XQSocialManager::socialLoginWithPlatformFromAccount("qq", "qq", screen);
    settle();
    EXPECT_TRUE(sandbox_->requestLog("/union/bind").empty()) << "cancelled on the platform";

    authorise("qq", "qq-open-bind");
    XQSocialManager::socialLoginWithPlatformFromAccount("qq", "qq", screen);
    ASSERT_TRUE(waitForAnswers("/union/bind"));
    settle();
    EXPECT_EQ(sentParams("/union/bind").at(0), params(kit::Json{{"expire", "0"},
                                                                {"refreshToken", "rt-qq-open-bind"},
                                                                {"type", "qq"},
                                                                {"accessToken", "at-qq-open-bind"},
                                                                {"openId", "qq-open-bind"}}));
    auto bound = KQUserManager::sharedInstance().getUsersUnionList();
    ASSERT_TRUE(bound);
    ASSERT_FALSE(bound->empty());
    EXPECT_EQ(bound->back().type, "qq");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(KQUtil::recentToasts(), std::vector<std::string>{"绑定成功"});
    dismissToasts();

    KQUtil::clearRecentToasts();
    refuse("/union/bind", 1500, "该账号已绑定其他用户");
    authorise("wxsession", "wx-open-bind");
    XQSocialManager::socialLoginWithPlatformFromAccount("wxsession", "weixin", screen);
    ASSERT_TRUE(waitForAnswers("/union/bind", 2));
    settle();
    EXPECT_EQ(KQUtil::recentToasts(), std::vector<std::string>{"该账号已绑定其他用户"});
    auto after = KQUserManager::sharedInstance().getUsersUnionList();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->size(), bound->size());
    EXPECT_EQ(changes, 1);
    dismissToasts();
    EXPECT_FALSE(kit::ProgressHUD::HUDForView(screen->view()));
    XQSocialManager::unionListDidChange() = nullptr;
}

class TavuLoginTest : public LoginFlowTest {};

// The Tavu account's name and password go as typed; what the server answers with `next` decides:
// 1 logs in and closes the guest screens, 2 logs in and shows the recommendations, anything else
// completes the account on the registration screen in its mode 1 without logging in.
TEST_F(TavuLoginTest, NextDecidesWhereTheLoginGoes)
{
    struct Case {
        const char* account;
        int next;
        const char* userId; // empty: nobody logged in
    };
    const Case cases[] = {{"tavu_old", 1, "10005"}, {"tavu_kiv", 2, "10004"}, {"tavu_new", 0, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        sandbox_->server().clearRequests();
        KQUserManager::sharedInstance().logout();
        if (guestNav()) {
            delegate_->rootNavController()->dismissViewController(false);
            settle();
        }
        openGuestFlow();
        auto home = top<XQGuestViewController>();
        ASSERT_TRUE(home);
        ASSERT_TRUE(
            tapView(kit::testing::findViewByText(home->loginFragmentController()->loginContainerView(), "塔乌登录")));
        settle();
        auto tavu = top<XQTavuLoginController>();
        ASSERT_TRUE(tavu);
        tavu->mobileTextField()->setText(c.account);
        type(tavu->passwordTextField(), " kiv2016");
        ASSERT_TRUE(tapView(tavu->loginButton()));
        ASSERT_TRUE(waitForAnswers("/users/tavuLogin"));
        settle();
        // The password is sent as typed, its leading space included: the wrong password here.
        ASSERT_EQ(sentParams("/users/tavuLogin").size(), 1u);
        EXPECT_EQ(sentParams("/users/tavuLogin")[0],
                  params(kit::Json{{"password", " kiv2016"}, {"userName", c.account}}));
        EXPECT_EQ(KQUtil::recentToasts().back(), "账号或密码错误");
        EXPECT_EQ(tavu->mobileTextField()->text(), c.account);
        EXPECT_EQ(tavu->passwordTextField()->text(), " kiv2016");
        KQUtil::clearRecentToasts();
        dismissToasts();

        type(tavu->passwordTextField(), "kiv2016");
        ASSERT_TRUE(tapView(tavu->loginButton()));
        ASSERT_TRUE(waitForAnswers("/users/tavuLogin", 2));
        settle();
        EXPECT_TRUE(KQUtil::recentToasts().empty());
        auto user = KQUserManager::sharedInstance().loginUser();
        if (*c.userId) {
            ASSERT_TRUE(user);
            EXPECT_EQ(user->userId, c.userId);
            EXPECT_EQ(delegate_->tabbarController()->viewControllers().size(), 4u);
        } else {
            EXPECT_FALSE(user);
        }
        if (c.next == 1) {
            EXPECT_EQ(guestNav(), nullptr);
        } else if (c.next == 2) {
            EXPECT_TRUE(top<XQLoginRecommendViewController>());
        } else {
            auto reg = top<XQRegisterViewController>();
            ASSERT_TRUE(reg);
            EXPECT_EQ(reg->mode(), XQRegisterViewController::modeTavu);
            ASSERT_TRUE(reg->socialModel());
            EXPECT_EQ(reg->socialModel()->loginInfo.socialId, "tavu-tavu_new");
            EXPECT_EQ(reg->title(), "绑定手机号");
            EXPECT_FALSE(reg->socialLoginController()->containerView()->superview()) << "mode 1 has no social panel";
        }
    }
    EXPECT_TRUE(recorded("firstPage", "tavu"));
    EXPECT_TRUE(recorded("tavuLogin", "login"));
}

// An empty name or password sends nothing and says nothing; the tap is still recorded.
TEST_F(TavuLoginTest, EmptyFieldsSendNothing)
{
    openGuestFlow();
    auto tavu = kit::create<XQTavuLoginController>();
    push(tavu);
    const std::pair<const char*, const char*> cases[] = {{"tavu_kiv", ""}, {"", "kiv2016"}, {"", ""}};
    for (const auto& [name, password] : cases) {
        tavu->mobileTextField()->setText(name);
        tavu->passwordTextField()->setText(password);
        ASSERT_TRUE(tapView(tavu->loginButton()));
    }
    settle();
    EXPECT_TRUE(sandbox_->requestLog("/users/tavuLogin").empty());
    EXPECT_TRUE(KQUtil::recentToasts().empty());
    size_t taps = 0;
    for (const auto& e : events())
        taps += e == Event{"tavuLogin", R"({"version_1":"login"})"} ? 1 : 0;
    EXPECT_EQ(taps, 3u);
}

} // namespace
} // namespace login_test
