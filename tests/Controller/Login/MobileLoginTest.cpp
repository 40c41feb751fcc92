#include "tests/Controller/Login/LoginFixture.h"

#include "Controller/Login/XQForgetPasswordController.h"
#include "Controller/Login/XQLoginViewController.h"
#include "Controller/Login/XQRegisterViewController.h"
#include "ui/XQButton.h"
#include "ui/XQTabBarViewController.h"
#include "View/Login/XQMobileTextField.h"
#include "View/Login/XQPasswordTextField.h"
#include "core/KQUtilToast.h"

namespace login_test {
namespace {

class MobileLoginTest : public LoginFlowTest {
public:
    // The guest home's overlay opens the login screen.
    std::shared_ptr<XQLoginViewController> openLoginScreen()
    {
        return openFromGuestHome<XQLoginViewController>("登录");
    }
};

// A guest logs in with the number and password: the digest goes to the server, the member and
// the token are kept, the tab bar is rebuilt, the guest screens close and the number is
// remembered. Neither the password, its digest nor the token lands anywhere outside the secure
// store, the log included.
TEST_F(MobileLoginTest, NumberAndPasswordLogTheGuestIn)
{
    const std::string password = "Kiv-Secret-77";
    sandbox_->server().store().update("login", [&](kit::Json& d) { d["passwords"]["13800138000"] = digest(password); });
    kit::log::setFileLogging(true);
    kit::log::setLevel(kit::log::Level::debug);

    auto login = openLoginScreen();
    ASSERT_TRUE(login);
    EXPECT_TRUE(recorded("firstPage", "login"));
    EXPECT_TRUE(login->mobileTextField()->text().empty());
    login->mobileTextField()->setText("13800138000");
    type(login->passwordTextField(), password);
    // The button's action, not a tap through the run loop: the answer cannot have come (and taken
    // the indicator away) before the check.
    login->loginButton()->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
    EXPECT_TRUE(kit::ProgressHUD::HUDForView(login->view()));
    ASSERT_TRUE(waitFor([] { return KQUserManager::sharedInstance().isLogin(); }));
    settle();

    EXPECT_TRUE(recorded("generalLogin", "login"));
    ASSERT_EQ(sentParams("/users/mobileLogin").size(), 1u);
    EXPECT_EQ(sentParams("/users/mobileLogin")[0],
              params(kit::Json{{"password", digest(password)}, {"mobile", "13800138000"}}));
    auto user = KQUserManager::sharedInstance().loginUser();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->userId, "10001");
    EXPECT_EQ(guestNav(), nullptr) << "the guest screens close";
    EXPECT_EQ(delegate_->tabbarController()->viewControllers().size(), 4u);
    EXPECT_EQ(RZSettingModel::sharedInstance().lastLoginID(), std::optional<std::string>("13800138000"));

    kit::log::write(kit::log::Level::info, "login test ends");
    kit::dispatch::drainBackground();
    EXPECT_EQ(filesContaining(password), std::vector<std::string>{});
    EXPECT_EQ(filesContaining(digest(password)), std::vector<std::string>{});
    ASSERT_TRUE(KQUserManager::readToken());
    EXPECT_EQ(filesContaining(*KQUserManager::readToken(), {"secure.json"}), std::vector<std::string>{});
    kit::log::setFileLogging(false);

    // The next visit starts with the number of this login.
    openGuestFlow();
    auto next = kit::create<XQLoginViewController>();
    push(next);
    EXPECT_EQ(next->mobileTextField()->text(), "13800138000");
}

// What the member sees when the login does not go through: the number or the password is
// refused before sending, the server refuses, the answer never comes, or the login expired. The
// form keeps what was typed, nobody is logged in and the progress indicator goes.
TEST_F(MobileLoginTest, FailedLoginsKeepTheFormAndSayWhy)
{
    struct Case {
        const char* name;
        std::string mobile;
        std::string password;
        std::function<void(MobileLoginTest&)> arrange;
        std::string toast;  // empty: none
        const char* shaken; // "mobile", "password" or nullptr
        bool sent;
    };
    const std::vector<Case> cases = {
        {"wrong password", "13800138000", "654321", nullptr, "手机号或密码错误", nullptr, true},
        {"unknown number", "13811112222", "123456", nullptr, "手机号或密码错误", nullptr, true},
        {"server refusal", "13800138000", "123456",
         [](MobileLoginTest& t) { t.refuse("/users/mobileLogin", 1500, "服务器维护中，请稍后再试"); },
         "服务器维护中，请稍后再试", nullptr, true},
        {"timeout", "13800138000", "123456", [](MobileLoginTest& t) { t.slowDown("/users/mobileLogin"); }, "", nullptr,
         true},
        // The answer never reaches the screen; the session's end still takes the indicator away.
        {"login expired", "13800138000", "123456", [](MobileLoginTest& t) { t.expireLogin("/users/mobileLogin"); }, "",
         nullptr, true},
        {"ten digits", "1380013800", "123456", nullptr, "", "mobile", false},
        {"twelve digits", "138001380001", "123456", nullptr, "", "mobile", false},
        {"no password", "13800138000", "", nullptr, "", "password", false},
    };
    auto login = openLoginScreen();
    ASSERT_TRUE(login);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sandbox_->server().clearRequests();
        sandbox_->server().clearFaults();
        XQHttpManager::sharedInstance().setManager(nullptr);
        KQUtil::clearRecentToasts();
        shaken_.clear();
        if (c.arrange)
            c.arrange(*this);
        login->mobileTextField()->setText(c.mobile);
        type(login->passwordTextField(), c.password);
        ASSERT_TRUE(tapView(login->loginButton()));
        if (c.sent) {
            ASSERT_TRUE(waitForAnswers("/users/mobileLogin"));
        }
        settle();

        EXPECT_EQ(sandbox_->requestLog("/users/mobileLogin").size(), c.sent ? 1u : 0u);
        std::vector<std::string> expectedToasts;
        if (!c.toast.empty())
            expectedToasts.push_back(c.toast);
        EXPECT_EQ(KQUtil::recentToasts(), expectedToasts);
        EXPECT_EQ(wasShaken(login->mobileTextField()), c.shaken && std::string(c.shaken) == "mobile");
        EXPECT_EQ(wasShaken(login->passwordTextField()), c.shaken && std::string(c.shaken) == "password");
        EXPECT_FALSE(KQUserManager::sharedInstance().isLogin());
        EXPECT_EQ(top<XQLoginViewController>(), login);
        EXPECT_EQ(login->mobileTextField()->text(), c.mobile);
        EXPECT_EQ(login->passwordTextField()->text(), c.password);
        EXPECT_FALSE(RZSettingModel::sharedInstance().lastLoginID());
        dismissToasts();
        EXPECT_FALSE(kit::ProgressHUD::HUDForView(login->view())) << "the progress indicator goes";
    }
    sandbox_->server().clearFaults();
    XQHttpManager::sharedInstance().setManager(nullptr);

    // Every tap was recorded, refused locally or not.
    size_t taps = 0;
    for (const auto& e : events())
        taps += e == Event{"generalLogin", R"({"version_1":"login"})"} ? 1 : 0;
    EXPECT_EQ(taps, cases.size());
}

// The login button's title dims only once the password was edited down to empty; the clear
// button of the number forgets the remembered number at once; the links open registration and
// recovery.
TEST_F(MobileLoginTest, ButtonTitleClearButtonAndLinks)
{
    RZSettingModel::sharedInstance().setLastLoginID(std::string("13900139000"));
    auto login = openLoginScreen();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->mobileTextField()->text(), "13900139000");
    auto titleColor = [&] { return login->loginButton()->titleColorForState(kit::ControlState::normal); };
    EXPECT_EQ(titleColor(), kit::Color::whiteColor());
    type(login->passwordTextField(), "a");
    EXPECT_EQ(titleColor(), kit::Color::whiteColor());
    ASSERT_TRUE(kit::testing::pressBackspace());
    EXPECT_EQ(titleColor(), kit::Color::fromRGB255(180, 247, 248));

    EXPECT_TRUE(login->textFieldShouldClear(*login->mobileTextField()));
    EXPECT_EQ(RZSettingModel::sharedInstance().lastLoginID(), std::optional<std::string>(""));

    ASSERT_TRUE(tapView(login->registerButton()));
    settle();
    auto reg = top<XQRegisterViewController>();
    ASSERT_TRUE(reg);
    EXPECT_EQ(reg->mode(), XQRegisterViewController::modeRegister);
    EXPECT_FALSE(recorded("generalLogin", "forget"));
    guestNav()->popViewControllerAnimated(false);
    settle();
    ASSERT_TRUE(tapView(login->forgetPasswordButton()));
    settle();
    EXPECT_TRUE(top<XQForgetPasswordController>());
    EXPECT_TRUE(recorded("generalLogin", "forget"));
}

} // namespace
} // namespace login_test
