// The account screens against the sandbox: password and mobile-number changes, binding and
// unbinding social accounts, and the name, sex and signature editors, with their local rules and
// their error paths (wrong code, wrong password, server refusal, time-out).
#include "tests/Controller/Account/AccountFixture.h"

#include "Controller/Base/XQNumCell.h"

#include "api/client/ATInitModel.h"
#include "kit/base/Text.h"
#include "api/users/ATUnionModel.h"
#include "kit/base/Crypto.h"
#include "kit/net/HttpSession.h"
#include "kit/testing/Finder.h"
#include "kit/testing/Screenshot.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"
#include "kit/testing/TypeText.h"

#include "sandbox/handlers/Community.h"

#include "Controller/Account/XQAccountSecurityController.h"
#include "Controller/Account/XQChangeMobileViewController.h"
#include "Controller/Account/XQModifyPasswordViewController.h"
#include "Controller/Account/XQModifyProfileControllers.h"
#include "Controller/Account/XQUserInfoViewController.h"
#include "Tools/Browser/VQBPhotoBrowser.h"
#include "Model/Browser/VQBPhoto.h"
#include "shell/KivAppDelegate.h"
#include "Controller/Login/XQRegisterViewController.h"
#include "View/Login/XQLeftTextField.h"
#include "ui/XQButton.h"
#include "View/Login/XQMobileTextField.h"
#include "View/Login/XQPasswordTextField.h"
#include "core/ScreenRouter.h"
#include "ui/XQActionSheetView.h"
#include "View/Account/XQUserInfoCells.h"
#include "core/XQNetWorkTool.h"
#include "core/KQUtilToast.h"
#include "tests/support/PlaceholderPixels.h"

namespace account_test {
namespace {

constexpr const char* kMobile = "13800138000";
constexpr const char* kPassword = "123456"; // the sample member's password

std::string digest(const std::string& password)
{
    return kit::md5Hex(password + AppSettings::shared().value("passwordDigestSuffix"));
}

// Types into the field as the keyboard does: what it holds goes key by key, then the text comes
// (its edit events fire as they do for the member).
void type(const std::shared_ptr<kit::TextField>& field, const std::string& text)
{
    field->becomeFirstResponder();
    int held = 0;
    for (unsigned char c : field->text())
        held += (c & 0xC0) != 0x80;
    if (held > 0)
        EXPECT_TRUE(kit::testing::pressBackspace(held));
    if (!text.empty())
        EXPECT_TRUE(kit::testing::typeText(text));
    EXPECT_EQ(field->text(), text);
}

// Puts the text into the field in one edit, as a paste does (control characters and all).
void paste(const std::shared_ptr<kit::TextField>& field, const std::string& text)
{
    field->setText(text);
    field->sendActionsForControlEvents(kit::ControlEvents::editingChanged);
}

// Taps the screen's "完成" where the member taps it.
template <class Screen> bool tapSave(const std::shared_ptr<Screen>& screen)
{
    return kiv_test::tapView(screen->saveButtom());
}

std::string text(const kit::Json& value)
{
    return value.is_string() ? value.get<std::string>() : value.dump();
}

class AccountScreensTest : public AccountTest {
protected:
    void TearDown() override
    {
        XQAccountSecurityController::resetForTesting();
        AccountTest::TearDown();
    }

    // The sandbox with member `userId` logged in and the profile cache holding the server's copy.
    void loginWithProfile(int64_t userId = 10001)
    {
        sandbox(userId);
        kit::Json m = sandbox::community::ownRecord(sandbox_->server().store(), userId);
        ATUsersModel profile;
        profile.userId = static_cast<int32_t>(userId);
        profile.userName = kit::json::text(m, "userName");
        profile.mobile = kit::json::text(m, "mobile");
        profile.sex = static_cast<int32_t>(kit::json::integer(m, "sex"));
        profile.idiograph = kit::json::text(m, "idiograph");
        profile.icon = kit::json::text(m, "icon");
        profile.code = kit::json::text(m, "code");
        KQUserManager::sharedInstance().saveUserInfoForModel(profile);
    }

    // The next request times out on the client (the server answers seconds too late).
    void timeOut(const std::string& path)
    {
        sandbox_->server().setFault(path, sandbox::Fault{sandbox::Fault::Kind::none, 3.0});
        kit::net::HttpSession::Configuration configuration;
        configuration.timeoutInterval = 0.2;
        XQHttpManager::sharedInstance().setManager(kit::net::HttpSession::create(configuration));
        XQNetWorkTool::sharedInstance().setCurrentStatus(1);
    }

    bool waitForToast()
    {
        return waitFor([] { return !KQUtil::recentToasts().empty(); });
    }
    // Waits until the request to `path` has reached the server and the client has given up on it.
    bool waitForTimeOut(const std::string& path, size_t count)
    {
        bool arrived = waitFor([&] { return sandbox_->requestLog(path).size() >= count; });
        runUntilIdle();
        return arrived;
    }
    // The requests the sandbox answered (path and the answer's status, in the order they were
    // answered) and the toasts shown: what a failed wait on an answer prints.
    std::string trail() const
    {
        std::string out = "answered:";
        for (const auto& record : sandbox_->requestLog())
            out += " " + record.path + "=" + std::to_string(record.status);
        out += "\ntoasts:";
        for (const auto& toast : KQUtil::recentToasts())
            out += " \"" + toast + "\"";
        return out;
    }
    std::string lastToast() const
    {
        auto toasts = KQUtil::recentToasts();
        return toasts.empty() ? std::string() : toasts.back();
    }

    std::string storedDigest(const std::string& mobile)
    {
        return kit::json::text(kit::json::dictionary(sandbox_->server().store().get("login"), "passwords"),
                               mobile.c_str());
    }

    // Asks the sandbox for a code for `mobile` and answers the code it issued.
    int64_t issuedCode(const std::string& mobile)
    {
        return kit::json::integer(kit::json::dictionary(sandbox_->server().store().get("login"), "smsCodes"),
                                  mobile.c_str());
    }
};

// --- Password change -------------------------------------------------------------------------------------------

TEST_F(AccountScreensTest, PasswordChangeChecksItsFieldsInOrderAndSendsNothingOnABrokenRule)
{
    loginWithProfile();
    auto screen = kit::create<XQModifyPasswordViewController>();
    push(screen);
    EXPECT_EQ(screen->label1()->text(), std::string("正在为帐号 ") + kMobile + " 修改密码");
    EXPECT_FALSE(screen->saveButtom()->isUserInteractionEnabled());
    EXPECT_TRUE(kit::testing::screenshot(window_, std::string(ACCOUNT_SHOTS_DIR) + "/password-change.png"));
    EXPECT_EQ(kiv::test::placeholderPixels(std::string(ACCOUNT_SHOTS_DIR) + "/password-change.png"), 0)
        << "a named picture is missing";

    struct Case {
        std::string oldPassword, password, repeat, toast;
    };
    const Case cases[] = {
        {"12345", "abcdef", "abcdef", "原密码需输入6-16位数字或字母"},
        {std::string(17, 'a'), "abcdef", "abcdef", "原密码需输入6-16位数字或字母"},
        {"123456", "abc", "abd", "新密码不一致"}, // equality is checked before the new length
        {"123456", "abc", "abc", "新密码需输入6-16位数字或字母"},
        {"123456", std::string(17, 'b'), std::string(17, 'b'), "新密码需输入6-16位数字或字母"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast + " " + c.oldPassword + "/" + c.password);
        KQUtil::clearRecentToasts();
        type(screen->oldPasswordText(), c.oldPassword);
        type(screen->nPasswordText1(), c.password);
        type(screen->nPasswordText2(), c.repeat);
        EXPECT_TRUE(screen->saveButtom()->isUserInteractionEnabled());
        ASSERT_TRUE(tapSave(screen));
        EXPECT_EQ(KQUtil::recentToasts(), std::vector<std::string>{c.toast});
    }
    type(screen->nPasswordText2(), "");
    EXPECT_FALSE(screen->saveButtom()->isUserInteractionEnabled());
    runUntilIdle();
    EXPECT_TRUE(sandbox_->requestLog("/users/changePassword").empty());
}

TEST_F(AccountScreensTest, PasswordChangeSendsDigestsKeepsTheFormOnRefusalAndEmptiesItOnSuccess)
{
    loginWithProfile();
    auto screen = kit::create<XQModifyPasswordViewController>();
    push(screen);

    // A wrong old password: the server's message, the form as it was.
    type(screen->oldPasswordText(), "999999");
    type(screen->nPasswordText1(), "654321");
    type(screen->nPasswordText2(), "654321");
    ASSERT_TRUE(tapSave(screen));
    ASSERT_TRUE(waitForToast());
    EXPECT_EQ(lastToast(), "原密码错误");
    EXPECT_EQ(screen->oldPasswordText()->text(), "999999");
    EXPECT_EQ(screen->nPasswordText1()->text(), "654321");
    EXPECT_EQ(storedDigest(kMobile), digest(kPassword));

    // The right one: three digests in the request, the new digest on the server, an empty form.
    KQUtil::clearRecentToasts();
    type(screen->oldPasswordText(), kPassword);
    ASSERT_TRUE(tapSave(screen));
    ASSERT_TRUE(waitForToast());
    EXPECT_EQ(lastToast(), "密码修改成功");
    auto sent = sentParams("/users/changePassword").back();
    EXPECT_EQ(sent["confirmPassword"], digest("654321"));
    EXPECT_EQ(sent["password"], digest("654321"));
    EXPECT_EQ(sent["oldPassword"], digest(kPassword));
    EXPECT_EQ(storedDigest(kMobile), digest("654321"));
    EXPECT_EQ(screen->oldPasswordText()->text(), "");
    EXPECT_EQ(screen->nPasswordText2()->text(), "");
    // Emptied by the program, not edited: "完成" still takes taps, and the old-password rule answers.
    EXPECT_TRUE(screen->saveButtom()->isUserInteractionEnabled());
    KQUtil::clearRecentToasts();
    ASSERT_TRUE(tapSave(screen));
    EXPECT_EQ(KQUtil::recentToasts(), std::vector<std::string>{"原密码需输入6-16位数字或字母"});
    EXPECT_EQ(sandbox_->requestLog("/users/changePassword").size(), 2u);
}

TEST_F(AccountScreensTest, PasswordChangeTimingOutAddsNothingAndKeepsTheForm)
{
    loginWithProfile();
    auto screen = kit::create<XQModifyPasswordViewController>();
    push(screen);
    timeOut("/users/changePassword");
    type(screen->oldPasswordText(), kPassword);
    type(screen->nPasswordText1(), "654321");
    type(screen->nPasswordText2(), "654321");
    ASSERT_TRUE(tapSave(screen));
    ASSERT_TRUE(waitForTimeOut("/users/changePassword", 1));
    EXPECT_TRUE(KQUtil::recentToasts().empty()) << ::testing::PrintToString(KQUtil::recentToasts());
    EXPECT_EQ(screen->oldPasswordText()->text(), kPassword);
    EXPECT_EQ(screen->nPasswordText2()->text(), "654321");
}

TEST_F(AccountScreensTest, NoPasswordIsLoggedOrStoredInTheClear)
{
    const std::string secret = "Pw0rdX9";
    loginWithProfile();
    auto password = kit::create<XQModifyPasswordViewController>();
    push(password);
    type(password->oldPasswordText(), secret);
    type(password->nPasswordText1(), secret + "1");
    type(password->nPasswordText2(), secret + "1");
    ASSERT_TRUE(tapSave(password));
    ASSERT_TRUE(waitForToast());
    auto mobile = kit::create<XQChangeMobileViewController>();
    push(mobile);
    type(mobile->passwordTextField(), secret);
    type(mobile->mobileTextField(), "13600136000");
    type(mobile->codeTextField(), "1234");
    KQUtil::clearRecentToasts();
    ASSERT_TRUE(tapSave(mobile));
    ASSERT_TRUE(waitForToast());

    for (const auto& record : sandbox_->requestLog())
        EXPECT_EQ(record.params.dump().find(secret), std::string::npos) << record.path;
    kit::dispatch::drainBackground();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home_)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(content.find(secret), std::string::npos) << entry.path();
    }
}

// --- Mobile number change ------------------------------------------------------------------------------------------

TEST_F(AccountScreensTest, MobileChangeRulesShakeAndCountdown)
{
    loginWithProfile();
    auto screen = kit::create<XQChangeMobileViewController>();
    push(screen);
    EXPECT_EQ(screen->label1()->text(), std::string("当前手机号：") + kMobile);
    EXPECT_TRUE(kit::testing::screenshot(window_, std::string(ACCOUNT_SHOTS_DIR) + "/mobile-change.png"));
    EXPECT_EQ(kiv::test::placeholderPixels(std::string(ACCOUNT_SHOTS_DIR) + "/mobile-change.png"), 0)
        << "a named picture is missing";

    struct Case {
        std::string mobile, code, password, toast;
    };
    const Case cases[] = {
        {"1360013600", "1234", "123456", "手机号码格式错误"},
        {"136001360000", "1234", "123456", "手机号码格式错误"},
        {"13600136000", "123", "123456", "验证码是4位长度"},
        {"13600136000", "12345", "123456", "验证码是4位长度"},
        {"13600136000", "1234", "12345", "新密码需输入6-16位数字或字母"},
        {"13600136000", "1234", std::string(17, 'x'), "新密码需输入6-16位数字或字母"},
    };
    EXPECT_FALSE(screen->saveButtom()->isUserInteractionEnabled());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast + " " + c.mobile + " " + c.code);
        KQUtil::clearRecentToasts();
        type(screen->mobileTextField(), c.mobile);
        type(screen->codeTextField(), c.code);
        type(screen->passwordTextField(), c.password); // filling the password last enables "完成"
        EXPECT_TRUE(screen->saveButtom()->isUserInteractionEnabled());
        ASSERT_TRUE(tapSave(screen));
        EXPECT_EQ(KQUtil::recentToasts(), std::vector<std::string>{c.toast});
    }

    // A number of the wrong length shakes the field and asks for no code.
    type(screen->mobileTextField(), "1360013600");
    advance(2.0); // the last rule's toast goes first: it covers the button
    settle();
    ASSERT_TRUE(kiv_test::tapView(screen->checkCodeButton()));
    EXPECT_TRUE(kit::animationForKey(screen->mobileTextField()->layer(), "shake"));
    runUntilIdle();
    EXPECT_TRUE(sandbox_->requestLog("/users/getRegisterMobileCode").empty());
    EXPECT_TRUE(sandbox_->requestLog("/users/changeMobile").empty());

    // A code sent: 59 seconds counted down, then "重发验证码" again.
    type(screen->mobileTextField(), "13600136000");
    ASSERT_TRUE(kiv_test::tapView(screen->checkCodeButton()));
    ASSERT_TRUE(waitFor([&] { return !screen->checkCodeButton()->isEnabled(); }));
    EXPECT_EQ(screen->checkCodeButton()->titleForState(kit::ControlState::normal).value_or(""), "59秒后重发");
    advance(1);
    EXPECT_EQ(screen->checkCodeButton()->titleForState(kit::ControlState::normal).value_or(""), "58秒后重发");
    advance(58);
    EXPECT_EQ(screen->checkCodeButton()->titleForState(kit::ControlState::normal).value_or(""), "0秒后重发");
    EXPECT_FALSE(screen->checkCodeButton()->isEnabled());
    advance(1);
    EXPECT_EQ(screen->checkCodeButton()->titleForState(kit::ControlState::normal).value_or(""), "重发验证码");
    EXPECT_TRUE(screen->checkCodeButton()->isEnabled());
}

TEST_F(AccountScreensTest, MobileChangeRefusalsKeepTheFormAndSuccessStoresTheServersNumber)
{
    loginWithProfile();
    auto screen = kit::create<XQChangeMobileViewController>();
    push(screen);
    const std::string newMobile = "13600136000";
    type(screen->mobileTextField(), newMobile);
    ASSERT_TRUE(kiv_test::tapView(screen->checkCodeButton()));
    ASSERT_TRUE(waitFor([&] { return !screen->checkCodeButton()->isEnabled(); }));
    int64_t code = issuedCode(newMobile);
    ASSERT_GT(code, 0);
    std::string wrongCode = std::to_string(code == 9999 ? 1000 : code + 1);

    struct Case {
        std::string code, password, toast;
    };
    const Case refusals[] = {
        {wrongCode, kPassword, "验证码错误"},
        {std::to_string(code), "999999", "密码错误"},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.toast);
        KQUtil::clearRecentToasts();
        type(screen->codeTextField(), c.code);
        type(screen->passwordTextField(), c.password);
        ASSERT_TRUE(tapSave(screen));
        ASSERT_TRUE(waitForToast());
        EXPECT_EQ(lastToast(), c.toast);
        EXPECT_EQ(screen->codeTextField()->text(), c.code);
        EXPECT_EQ(screen->mobileTextField()->text(), newMobile);
        EXPECT_EQ(KQUserManager::sharedInstance().getUserInfo().mobile, kMobile);
    }

    KQUtil::clearRecentToasts();
    type(screen->codeTextField(), std::to_string(code));
    type(screen->passwordTextField(), kPassword);
    ASSERT_TRUE(tapSave(screen));
    ASSERT_TRUE(waitForToast());
    EXPECT_EQ(lastToast(), "手机号已更换");
    auto sent = sentParams("/users/changeMobile").back();
    EXPECT_EQ(text(sent["code"]), std::to_string(code));
    EXPECT_EQ(sent["password"], digest(kPassword));
    EXPECT_EQ(sent["mobile"], newMobile);
    EXPECT_EQ(KQUserManager::sharedInstance().getUserInfo().mobile, newMobile);
    EXPECT_EQ(screen->label1()->text(), "当前手机号：" + newMobile);
    EXPECT_EQ(screen->codeTextField()->text(), "");
    EXPECT_EQ(screen->passwordTextField()->text(), "");
    // The logged-in user record keeps the number it had.
    auto user = KQUserManager::sharedInstance().loginUser();
    ASSERT_TRUE(user);
    EXPECT_NE(user->mobile, newMobile);
}

TEST_F(AccountScreensTest, MobileChangeCodeGoesAsAnIntegerAndATimeOutChangesNothing)
{
    loginWithProfile();
    auto screen = kit::create<XQChangeMobileViewController>();
    push(screen);
    type(screen->mobileTextField(), "13600136000");
    type(screen->codeTextField(), "0123");
    type(screen->passwordTextField(), kPassword);
    ASSERT_TRUE(tapSave(screen));
    ASSERT_TRUE(waitForToast());
    EXPECT_EQ(text(sentParams("/users/changeMobile").back()["code"]), "123");

    KQUtil::clearRecentToasts();
    timeOut("/users/changeMobile");
    ASSERT_TRUE(tapSave(screen));
    ASSERT_TRUE(waitForTimeOut("/users/changeMobile", 2));
    EXPECT_TRUE(KQUtil::recentToasts().empty());
    EXPECT_EQ(screen->codeTextField()->text(), "0123");
    EXPECT_EQ(KQUserManager::sharedInstance().getUserInfo().mobile, kMobile);
}

// --- Account security: binding and unbinding -------------------------------------------------------------------------

class AccountSecurityTest : public AccountScreensTest {
protected:
    void cacheUnions(std::vector<std::pair<int32_t, std::string>> unions)
    {
        std::vector<ATUnionModel> list;
        for (auto& [id, type] : unions) {
            ATUnionModel m;
            m.unionId = id;
            m.type = type;
            list.push_back(m);
        }
        KQUserManager::sharedInstance().saveATUsersUnionListForModel(list);
    }

    // Takes the member's mobile number away, on the server and in the cache.
    void dropMobile(int64_t userId)
    {
        sandbox::community::changeById(sandbox_->server().store(), "members", "members", "userId", userId,
                                       [](kit::Json& m) { m["mobile"] = ""; });
        auto profile = KQUserManager::sharedInstance().getUserInfo();
        profile.mobile = "";
        KQUserManager::sharedInstance().saveUserInfoForModel(profile);
    }

    std::shared_ptr<XQAccountSecuritySociaCell> socialRow(int64_t row)
    {
        return std::dynamic_pointer_cast<XQAccountSecuritySociaCell>(
            screen_->tableView()->cellForRowAtIndexPath(kit::IndexPath::forRow(row, 1)));
    }
    // Taps the button of social row `row` where the member taps it (the table laid out first, as a
    // drawn frame would, so the row's cell is the one on screen).
    void press(int64_t row)
    {
        window_->layoutIfNeeded();
        auto cell = socialRow(row);
        ASSERT_TRUE(cell);
        ASSERT_TRUE(tapView(cell->rightButton()));
    }
    std::string buttonTitle(int64_t row)
    {
        auto cell = socialRow(row);
        return cell ? cell->rightButton()->titleForState(kit::ControlState::normal).value_or("") : "(no row)";
    }

    void open()
    {
        // Out of store review: the social rows show.
        auto init = std::make_shared<ATInitModel>();
        init->appStoreVerify = 1;
        XQDefaultModel::sharedInstance().setIniModel(init);
        screen_ = XQAccountSecurityController::sharedInstance();
        push(screen_);
    }

    std::shared_ptr<XQAccountSecurityController> screen_;
};

TEST_F(AccountSecurityTest, BindingAndUnbindingGoThroughTheServerAndShowAtOnce)
{
    loginWithProfile();
    cacheUnions({{601, "weixin"}});
    open();
    auto table = screen_->tableView();
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_EQ(table->numberOfRowsInSection(1), 3);
    EXPECT_EQ(buttonTitle(0), "解绑");
    EXPECT_EQ(buttonTitle(1), "绑定");
    EXPECT_EQ(buttonTitle(2), "绑定");
    EXPECT_TRUE(kit::testing::screenshot(window_, std::string(ACCOUNT_SHOTS_DIR) + "/account-security.png"));
    EXPECT_EQ(kiv::test::placeholderPixels(std::string(ACCOUNT_SHOTS_DIR) + "/account-security.png"), 0)
        << "a named picture is missing";

    // QQ: the platform authorises, the server binds, the row turns to "解绑".
    press(1);
    ASSERT_TRUE(waitForToast());
    settle();
    EXPECT_EQ(lastToast(), "绑定成功");
    EXPECT_EQ(sentParams("/union/bind").back()["type"], "qq");
    EXPECT_EQ(buttonTitle(1), "解绑");
    ASSERT_TRUE(KQUserManager::sharedInstance().getUsersUnionList());
    EXPECT_EQ(KQUserManager::sharedInstance().getUsersUnionList()->size(), 2u);

    // WeChat: asked first, unbound on "确定" (once the last toast has gone: it covers the rows).
    advance(2.0);
    settle();
    KQUtil::clearRecentToasts();
    press(0);
    auto alert = socialRow(0)->alert();
    ASSERT_TRUE(alert && alert->isVisible());
    EXPECT_EQ(alert->message(), "解绑后，将不能再用微信帐号登录，要继续解除吗？");
    alert->tapButtonAtIndex(1);
    ASSERT_TRUE(waitForToast());
    settle();
    EXPECT_EQ(lastToast(), "已解除绑定");
    EXPECT_EQ(text(sentParams("/union/unbind").back()["unionId"]), "601");
    EXPECT_EQ(buttonTitle(0), "绑定");
    EXPECT_EQ(buttonTitle(1), "解绑");
    auto recorded = events();
    EXPECT_NE(std::find(recorded.begin(), recorded.end(), Event{"accountDetail", R"({"version_1":"qq"})"}),
              recorded.end());
}

// The rows above the social ones, tapped: the number opens the number change and the password its
// change, each with its event. A member without a number has one row in their place, the binding
// form (registration in its binding mode), which binds the number through the server, keeps the
// number the server answers and comes back. The back item leaves the screen.
TEST_F(AccountSecurityTest, TheAccountRowsOpenTheirScreensAndANumberIsBoundWhereTapped)
{
    loginWithProfile();
    registerFeatures(); // as the program does at launch
    open();
    auto table = screen_->tableView();
    auto tapRow = [&](int64_t row) {
        auto cell = table->cellForRowAtIndexPath(kit::IndexPath::forRow(row, 0));
        bool tapped = tapView(cell);
        settle();
        return tapped;
    };
    ASSERT_TRUE(tapRow(0));
    EXPECT_TRUE(std::dynamic_pointer_cast<XQChangeMobileViewController>(nav_->topViewController()));
    EXPECT_EQ(events().back(), (Event{"accountDetail", R"({"version_1":"changeNumber"})"}));
    nav_->popToViewController(screen_, false);
    settle();
    ASSERT_TRUE(tapRow(1));
    EXPECT_TRUE(std::dynamic_pointer_cast<XQModifyPasswordViewController>(nav_->topViewController()));
    EXPECT_EQ(events().back(), (Event{"accountDetail", R"({"version_1":"changePassword"})"}));
    nav_->popToViewController(screen_, false);
    settle();

    // Without a number: the binding form, and the number the server binds.
    dropMobile(10001);
    nav_->popToRootViewControllerAnimated(false);
    settle();
    push(screen_);
    ASSERT_EQ(table->numberOfRowsInSection(0), 1);
    ASSERT_TRUE(tapRow(0));
    auto bind = std::dynamic_pointer_cast<XQRegisterViewController>(nav_->topViewController());
    ASSERT_TRUE(bind) << "the binding form";
    EXPECT_EQ(bind->title(), "绑定手机号");
    const std::string mobile = "13600136000";
    type(bind->mobileTextField(), mobile);
    ASSERT_TRUE(tapView(bind->checkCodeButton()));
    ASSERT_TRUE(waitFor([&] { return issuedCode(mobile) > 0; }));
    type(bind->checkCodeTextField(), std::to_string(issuedCode(mobile)));
    type(bind->passwordTextField(), kPassword);
    ASSERT_TRUE(tapView(bind->nextStepButton()));
    ASSERT_TRUE(waitFor([&] { return nav_->topViewController() == screen_ || !KQUtil::recentToasts().empty(); }));
    settle();
    ASSERT_EQ(nav_->topViewController(), screen_) << "the form goes back; toasts: " << ::testing::PrintToString(KQUtil::recentToasts());
    settle();
    auto sent = sentParams("/users/changeMobile");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(text(sent[0]["mobile"]), mobile);
    EXPECT_EQ(text(sent[0]["password"]), digest(kPassword));
    EXPECT_EQ(KQUserManager::sharedInstance().getUserInfo().mobile, mobile);

    ASSERT_TRUE(kiv_test::tapBackItem(screen_));
    settle();
    EXPECT_NE(nav_->topViewController(), screen_);
}

TEST_F(AccountSecurityTest, TheLastWayToSignInCannotBeUnbound)
{
    loginWithProfile(10001);
    dropMobile(10001);
    cacheUnions({{601, "weixin"}});
    open();
    auto table = screen_->tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 1);
    auto bindMobile = table->cellForRowAtIndexPath(kit::IndexPath::forRow(0, 0));
    ASSERT_TRUE(bindMobile);
    EXPECT_EQ(bindMobile->textLabel()->text(), "绑定手机");
    auto value = std::dynamic_pointer_cast<XQNumCell>(bindMobile);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->numLabel()->text(), "去绑定");

    // The one bound account only explains; nothing is sent.
    press(0);
    auto alert = socialRow(0)->alert();
    ASSERT_TRUE(alert && alert->isVisible());
    EXPECT_EQ(alert->message(), "未绑定其它登录方式前，无法换绑或解绑。");
    EXPECT_EQ(alert->numberOfButtons(), 1);
    alert->tapButtonAtIndex(0);
    runUntilIdle();
    EXPECT_TRUE(sandbox_->requestLog("/union/unbind").empty());
    EXPECT_EQ(buttonTitle(0), "解绑");
}

TEST_F(AccountSecurityTest, AnUnbindTheServerRefusesLeavesTheRowAndTheCache)
{
    loginWithProfile(10001);
    dropMobile(10001);
    // The cache still lists two bindings; the server holds only one, the member's last way in.
    cacheUnions({{601, "weixin"}, {777, "weibo"}});
    open();
    EXPECT_EQ(buttonTitle(0), "解绑");
    press(0);
    auto alert = socialRow(0)->alert();
    ASSERT_TRUE(alert && alert->isVisible());
    alert->tapButtonAtIndex(1);
    ASSERT_TRUE(waitForToast());
    settle();
    EXPECT_EQ(lastToast(), "未绑定其它登录方式前，无法换绑或解绑。");
    EXPECT_EQ(buttonTitle(0), "解绑");
    EXPECT_EQ(KQUserManager::sharedInstance().getUsersUnionList()->size(), 2u);
}

// The unbind question belongs to the row it was asked on: a cell that the table fills with another
// account before the answer still unbinds the first one.
TEST_F(AccountSecurityTest, AnUnbindAnswerActsOnTheRowItWasAskedOn)
{
    loginWithProfile(10001);
    cacheUnions({{601, "weixin"}, {777, "weibo"}});
    open();
    press(0);
    auto cell = socialRow(0);
    auto alert = cell->alert();
    ASSERT_TRUE(alert && alert->isVisible());
    cell->fillModel("weibo", "新浪微博", 777, 777, false); // reused for the Weibo row meanwhile
    alert->tapButtonAtIndex(1);
    ASSERT_TRUE(waitForToast());
    ASSERT_FALSE(sentParams("/union/unbind").empty());
    EXPECT_EQ(text(sentParams("/union/unbind").back()["unionId"]), "601");
}

// --- Name, sex and signature editors ----------------------------------------------------------------------------------

TEST_F(AccountScreensTest, NicknameLimitsAreBytesAndCharactersAndTheNameIsSentTrimmed)
{
    loginWithProfile();
    struct Case {
        std::string typed;
        std::string toast; // empty: accepted
        std::string sent;
    };
    const Case cases[] = {
        {"鞋友", "", "鞋友"},                       // 6 bytes
        {"鞋", "昵称不可少于2个汉字或5个英文", ""}, // 3 bytes
        {"abcd", "昵称不可少于2个汉字或5个英文", ""},
        {"abcde", "", "abcde"},
        {"鞋友鞋友鞋友鞋友鞋", "昵称不可大于8个汉字或16个英文", ""}, // 27 bytes
        {std::string(17, 'k'), "昵称不可大于8个汉字或16个英文", ""},
        {"鞋友鞋友鞋友鞋友", "", "鞋友鞋友鞋友鞋友"}, // 24 bytes
        {"     a", "", "a"},
        {"a\nbc\rde", "", "abcde"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        KQUtil::clearRecentToasts();
        size_t before = sandbox_->requestLog("/users/set").size();
        auto screen = kit::create<XQModifyUserNameController>();
        push(screen);
        paste(screen->userNameText(), c.typed);
        screen->save();
        if (!c.toast.empty()) {
            EXPECT_EQ(KQUtil::recentToasts(), std::vector<std::string>{c.toast});
            runUntilIdle();
            EXPECT_EQ(sandbox_->requestLog("/users/set").size(), before);
            nav_->popToRootViewControllerAnimated(false);
            settle();
            continue;
        }
        ASSERT_TRUE(waitFor([&] { return nav_->topViewController() != screen; }));
        auto sent = sentParams("/users/set").back();
        EXPECT_EQ(sent["userName"], c.sent);
        EXPECT_EQ(text(sent["sex"]), "1");
        // The cache takes the new name at once; the refresh of the profile that follows agrees.
        EXPECT_TRUE(waitFor([&] {
            return KQUserManager::sharedInstance().getUserInfo().userName == c.sent &&
                   sandbox_->requestLog("/users/my").size() == sandbox_->requestLog("/users/set").size();
        })) << KQUserManager::sharedInstance().getUserInfo().userName;
        settle();
    }
}

TEST_F(AccountScreensTest, NicknameSaveButtonFollowsTheTextAndARefusalKeepsTheEdit)
{
    // A session of a member the server does not know: every profile change is refused.
    sandbox(0);
    login(99999);
    ATUsersModel profile;
    profile.userId = 99999;
    profile.userName = "旧名字";
    KQUserManager::sharedInstance().saveUserInfoForModel(profile);

    auto screen = kit::create<XQModifyUserNameController>();
    push(screen);
    EXPECT_EQ(screen->userNameText()->text(), "旧名字");
    EXPECT_FALSE(screen->saveButtom()->isUserInteractionEnabled());
    type(screen->userNameText(), "旧名字");
    EXPECT_FALSE(screen->saveButtom()->isUserInteractionEnabled());
    type(screen->userNameText(), "");
    EXPECT_FALSE(screen->saveButtom()->isUserInteractionEnabled());
    type(screen->userNameText(), "新名字");
    EXPECT_TRUE(screen->saveButtom()->isUserInteractionEnabled());
    screen->save();
    ASSERT_TRUE(waitForToast());
    EXPECT_EQ(lastToast(), "内容不存在或已被删除");
    EXPECT_EQ(nav_->topViewController(), screen);
    EXPECT_EQ(screen->userNameText()->text(), "新名字");
    EXPECT_EQ(KQUserManager::sharedInstance().getUserInfo().userName, "旧名字");
}

TEST_F(AccountScreensTest, SexChangesTheCacheOnlyOnceTheServerAcceptedIt)
{
    // Refused: the cache keeps the old sex and the editor stays.
    sandbox(0);
    login(99999);
    ATUsersModel stranger;
    stranger.userId = 99999;
    stranger.sex = 1;
    KQUserManager::sharedInstance().saveUserInfoForModel(stranger);
    auto refused = kit::create<XQModifySexController>();
    push(refused);
    auto table = refused->tableView();
    table->layoutIfNeeded();
    auto male = table->cellForRowAtIndexPath(kit::IndexPath::forRow(0, 0));
    ASSERT_TRUE(male) << kit::testing::viewTree(refused->view());
    EXPECT_EQ(male->accessoryType(), kit::TableViewCellAccessoryType::checkmark);
    refused->didSelectRowAtIndexPath(*table, kit::IndexPath::forRow(1, 0));
    ASSERT_TRUE(waitForToast());
    EXPECT_EQ(KQUserManager::sharedInstance().getUserInfo().sex, 1);
    EXPECT_EQ(nav_->topViewController(), refused);
    nav_->popToRootViewControllerAnimated(false);
    settle();

    // Accepted: stored, sent with an empty name and the cached signature, popped.
    login(10002);
    loginWithProfile(10002); // sex 2
    auto accepted = kit::create<XQModifySexController>();
    push(accepted);
    accepted->didSelectRowAtIndexPath(*accepted->tableView(), kit::IndexPath::forRow(0, 0));
    ASSERT_TRUE(waitFor([&] { return nav_->topViewController() != accepted; }));
    EXPECT_EQ(KQUserManager::sharedInstance().getUserInfo().sex, 1);
    auto sent = sentParams("/users/set").back();
    EXPECT_EQ(text(sent["sex"]), "1");
    EXPECT_FALSE(sent.contains("userName") && !sent["userName"].get<std::string>().empty());
    EXPECT_EQ(sent["idiograph"], "复古跑鞋爱好者，周末逛球鞋店。");
}

TEST_F(AccountScreensTest, SignatureStopsAtThirtyCharactersAndIsSentCleaned)
{
    loginWithProfile();
    auto screen = kit::create<XQModifyIdiographController>();
    push(screen);
    auto textView = screen->idiographView();
    EXPECT_EQ(textView->text(), "只穿自己喜欢的鞋。");
    EXPECT_EQ(screen->totalNum()->text(), "9/30");
    EXPECT_FALSE(screen->saveButtom()->isUserInteractionEnabled());

    ASSERT_TRUE(textView->becomeFirstResponder());
    textView->setText("");
    ASSERT_TRUE(kit::testing::typeText(std::string(29, 's') + "鞋"));
    EXPECT_EQ(kit::utf16Length(textView->text()), 30u);
    EXPECT_EQ(screen->totalNum()->text(), "30/30");
    ASSERT_TRUE(kit::testing::typeText("x")); // a 31st character is refused
    EXPECT_EQ(kit::utf16Length(textView->text()), 30u);

    // Text that passes 30 by another road is cut to its first 30 characters.
    textView->setText(std::string(40, 'y'));
    screen->textViewDidChange(*textView);
    EXPECT_EQ(textView->text(), std::string(30, 'y'));
    EXPECT_EQ(screen->totalNum()->text(), "30/30");

    textView->setText("  新的\n简介  ");
    screen->textViewDidChange(*textView);
    EXPECT_TRUE(screen->saveButtom()->isUserInteractionEnabled());
    screen->save();
    ASSERT_TRUE(waitFor([&] { return nav_->topViewController() != screen; }));
    EXPECT_EQ(sentParams("/users/set").back()["idiograph"], "新的简介");
    EXPECT_EQ(KQUserManager::sharedInstance().getUserInfo().idiograph, "新的简介");
}

// The three editors show every picture they name, on an empty and on a filled profile.
TEST_F(AccountScreensTest, EditorsShowNoMissingPicture)
{
    loginWithProfile();
    struct Screen {
        const char* name;
        std::function<std::shared_ptr<kit::ViewController>()> make;
    };
    const Screen screens[] = {
        {"nickname", [] { return kit::create<XQModifyUserNameController>(); }},
        {"sex", [] { return kit::create<XQModifySexController>(); }},
        {"signature", [] { return kit::create<XQModifyIdiographController>(); }},
    };
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.name);
        push(screen.make());
        EXPECT_EQ(kiv::test::placeholderPixelsOnScreen(window_, std::string(ACCOUNT_SHOTS_DIR) + "/editor-" +
                                                                    screen.name + ".png"),
                  0)
            << "a named picture is missing";
        nav_->popToRootViewControllerAnimated(false);
        settle();
    }
}

// A change the server accepts (name, signature, sex, mobile number) reaches the profile cache even
// when the member has left the editor before the answer came.
TEST_F(AccountScreensTest, AnAcceptedChangeReachesTheCacheAfterTheMemberLeft)
{
    loginWithProfile();
    struct Case {
        const char* name;
        std::function<std::shared_ptr<kit::ViewController>()> saveOn; // pushes an editor and saves
        std::function<bool(const ATUsersModel&)> stored;
    };
    const std::vector<Case> cases = {
        {"nickname",
         [this] {
             auto screen = kit::create<XQModifyUserNameController>();
             push(screen);
             screen->userNameText()->setText("离开后的名字");
             screen->save();
             return std::shared_ptr<kit::ViewController>(screen);
         },
         [](const ATUsersModel& p) { return p.userName == "离开后的名字"; }},
        {"signature",
         [this] {
             auto screen = kit::create<XQModifyIdiographController>();
             push(screen);
             screen->idiographView()->setText("离开后的简介");
             screen->save();
             return std::shared_ptr<kit::ViewController>(screen);
         },
         [](const ATUsersModel& p) { return p.idiograph == "离开后的简介"; }},
        {"sex",
         [this] {
             auto screen = kit::create<XQModifySexController>();
             push(screen);
             screen->didSelectRowAtIndexPath(*screen->tableView(), kit::IndexPath::forRow(1, 0));
             return std::shared_ptr<kit::ViewController>(screen);
         },
         [](const ATUsersModel& p) { return p.sex == 2; }},
        {"mobile",
         [this] {
             auto screen = kit::create<XQChangeMobileViewController>();
             push(screen);
             type(screen->mobileTextField(), "13600136000");
             EXPECT_TRUE(kiv_test::tapView(screen->checkCodeButton()));
             EXPECT_TRUE(waitFor([&] { return !screen->checkCodeButton()->isEnabled(); }));
             type(screen->codeTextField(), std::to_string(issuedCode("13600136000")));
             type(screen->passwordTextField(), kPassword);
             EXPECT_TRUE(tapSave(screen));
             return std::shared_ptr<kit::ViewController>(screen);
         },
         [](const ATUsersModel& p) { return p.mobile == "13600136000"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::weak_ptr<kit::ViewController> editor = c.saveOn();
        // The member goes back at once; nothing keeps the editor.
        nav_->popToRootViewControllerAnimated(false);
        settle();
        ASSERT_TRUE(editor.expired());
        EXPECT_TRUE(waitFor([&] { return c.stored(KQUserManager::sharedInstance().getUserInfo()); })) << trail();
    }
}

// While an editor waits on a request, an expired login (which never answers it) ends the session:
// the progress indicator goes and the editor sends again once the member is back.
TEST_F(AccountScreensTest, AnExpiredLoginClearsTheEditorsBusyState)
{
    struct Case {
        const char* name;
        std::function<std::shared_ptr<kit::ViewController>()> make;
        std::function<void(kit::ViewController&)> send;
        bool showsHud;
    };
    const std::vector<Case> cases = {
        {"signature", [] { return kit::create<XQModifyIdiographController>(); },
         [](kit::ViewController& screen) {
             auto& editor = static_cast<XQModifyIdiographController&>(screen);
             editor.idiographView()->setText("过期前的简介");
             editor.save();
         },
         true},
        {"nickname", [] { return kit::create<XQModifyUserNameController>(); },
         [](kit::ViewController& screen) {
             auto& editor = static_cast<XQModifyUserNameController&>(screen);
             editor.userNameText()->setText("过期前的名字");
             editor.save();
         },
         false},
        {"sex", [] { return kit::create<XQModifySexController>(); },
         [](kit::ViewController& screen) {
             auto& editor = static_cast<XQModifySexController&>(screen);
             editor.didSelectRowAtIndexPath(*editor.tableView(), kit::IndexPath::forRow(1, 0));
         },
         false},
    };
    loginWithProfile();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = c.make();
        push(screen);
        sandbox_->server().setFault("/users/set", sandbox::Fault{sandbox::Fault::Kind::loginExpired});
        const size_t sentBefore = sandbox_->requestLog("/users/set").size();
        c.send(*screen);
        EXPECT_EQ(static_cast<bool>(kit::ProgressHUD::HUDForView(window_)), c.showsHud);
        ASSERT_TRUE(waitFor([] { return !KQUserManager::sharedInstance().isLogin(); }));
        // The expiry's own toast ("登录信息已失效，请重新登录") goes after its 1.5 s; the spinner with it.
        advance(2.0);
        settle();
        EXPECT_FALSE(kit::ProgressHUD::HUDForView(window_));

        // Back in: the same editor sends again (it is no longer waiting for the lost answer).
        sandbox_->server().clearFaults();
        login(10001);
        loginWithProfile();
        c.send(*screen);
        // Accepted: the editor pops itself.
        EXPECT_TRUE(waitFor([&] { return nav_->topViewController() != screen; }));
        EXPECT_EQ(sandbox_->requestLog("/users/set").size(), sentBefore + 2);
        nav_->popToRootViewControllerAnimated(false);
        settle();
    }
}

// --- Profile screen ----------------------------------------------------------------------------------------------------

TEST_F(AccountScreensTest, ProfileShowsTheCacheEachTimeAndOpensTheEditors)
{
    sandbox(10001);
    ATUsersModel profile;
    profile.userId = 10001;
    profile.userName = "鞋友";
    profile.sex = 0; // unset reads as "女"
    profile.idiograph = "只穿自己喜欢的鞋。";
    profile.code = "KIV0001";
    KQUserManager::sharedInstance().saveUserInfoForModel(profile);
    auto screen = kit::create<XQUserInfoViewController>();
    push(screen);
    auto table = screen->tableView();
    auto detail = [&](int64_t section, int64_t row) {
        auto cell = table->cellForRowAtIndexPath(kit::IndexPath::forRow(row, section));
        return cell && cell->detailTextLabel() ? cell->detailTextLabel()->text() : std::string("(none)");
    };
    EXPECT_EQ(detail(1, 0), "鞋友");
    EXPECT_EQ(detail(1, 1), "女");
    EXPECT_EQ(detail(3, 0), "KIV0001");
    EXPECT_TRUE(kit::testing::screenshot(window_, std::string(ACCOUNT_SHOTS_DIR) + "/profile.png"));
    EXPECT_EQ(kiv::test::placeholderPixels(std::string(ACCOUNT_SHOTS_DIR) + "/profile.png"), 0)
        << "a named picture is missing";
    auto avatar = std::dynamic_pointer_cast<XQUserInfoIconCell>(
        table->cellForRowAtIndexPath(kit::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(avatar);
    EXPECT_TRUE(avatar->vipImageView()->isHidden());
    EXPECT_EQ(table->rectForRowAtIndexPath(kit::IndexPath::forRow(0, 2)).size.height, 43);

    // The nickname row opens its editor; coming back shows what the cache holds then.
    screen->didSelectRowAtIndexPath(*table, kit::IndexPath::forRow(0, 1));
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<XQModifyUserNameController>(nav_->topViewController()));
    profile.userName = "新名字";
    profile.sex = 1;
    KQUserManager::sharedInstance().saveUserInfoForModel(profile);
    nav_->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(detail(1, 0), "新名字");
    EXPECT_EQ(detail(1, 1), "男");
    auto recorded = events();
    EXPECT_NE(std::find(recorded.begin(), recorded.end(), Event{"myDetail", R"({"version_1":"nickname"})"}),
              recorded.end());

    // A tap on the avatar picture itself is not dead: without a photo browser in the program it
    // opens the photo sheet as the row does.
    ScreenRouter::shared().resetForTesting();
    avatar = std::dynamic_pointer_cast<XQUserInfoIconCell>(table->cellForRowAtIndexPath(kit::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(avatar);
    EXPECT_FALSE(screen->actionSheetView());
    ASSERT_TRUE(kit::testing::tap(avatar->userIconView()));
    settle();
    ASSERT_TRUE(screen->actionSheetView());
    EXPECT_TRUE(screen->actionSheetView()->isShowing());
    recorded = events();
    EXPECT_NE(std::find(recorded.begin(), recorded.end(), Event{"myDetail", R"({"version_1":"avatar"})"}),
              recorded.end());
    screen->actionSheetView()->hideActionSheet();
    settle();
}

// In the program, which registers its photo browser, a tap on the avatar picture opens the avatar
// full screen in the browser: the one picture, size mode 2, action button and counter shown, arrows
// and done button hidden, the pop animation on; the sheet of the row does not open.
TEST_F(AccountScreensTest, TheAvatarPictureOpensInThePhotoBrowser)
{
    sandbox(10001);
    registerFeatures(); // as the program does at launch
    const std::string icon = sandbox_->baseUrl() + "/storage/samples/sample02.jpg";
    ATUsersModel profile;
    profile.userId = 10001;
    profile.userName = "鞋友";
    profile.icon = icon;
    KQUserManager::sharedInstance().saveUserInfoForModel(profile);
    auto screen = kit::create<XQUserInfoViewController>();
    push(screen);
    auto avatar = std::dynamic_pointer_cast<XQUserInfoIconCell>(
        screen->tableView()->cellForRowAtIndexPath(kit::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(avatar);
    ASSERT_TRUE(kit::testing::tap(avatar->userIconView()));
    settle();

    auto browser = std::dynamic_pointer_cast<VQBPhotoBrowser>(nav_->presentedViewController());
    ASSERT_TRUE(browser) << "the photo browser is presented by the navigation controller";
    ASSERT_EQ(browser->numberOfPhotos(), 1u);
    EXPECT_EQ(browser->photoAtIndex(0)->photoURL(), std::optional<std::string>(icon));
    EXPECT_EQ(browser->sizeFixed(), 2);
    EXPECT_TRUE(browser->displayActionButton);
    EXPECT_FALSE(browser->displayArrowButton);
    EXPECT_TRUE(browser->displayCounterLabel);
    EXPECT_TRUE(browser->usePopAnimation);
    EXPECT_FALSE(browser->displayDoneButton);
    EXPECT_FALSE(screen->actionSheetView());
    browser->dismissViewController(false);
    settle();
    ScreenRouter::shared().resetForTesting();
}

// Each row of the profile screen, tapped where the member taps it, writes its "myDetail" event and
// opens its page: the nickname and sex editors, the signature editor, the invite code page.
TEST_F(AccountScreensTest, ProfileRowsOpenTheirPagesWhereTapped)
{
    loginWithProfile();
    registerFeatures(); // as the program does at launch: the invite code page comes by its route
    struct Case {
        int64_t section, row;
        const char* event;
        const char* screen; // the class of the page the row opens
    };
    const Case cases[] = {
        {1, 0, R"({"version_1":"nickname"})", "XQModifyUserNameController"},
        {1, 1, R"({"version_1":"sex"})", "XQModifySexController"},
        {2, 0, R"({"version_1":"intro"})", "XQModifyIdiographController"},
        {3, 0, R"({"version_1":"code"})", "XQInviteCodeViewController"},
    };
    auto screen = kit::create<XQUserInfoViewController>();
    push(screen);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        auto table = screen->tableView();
        table->layoutIfNeeded();
        auto row = table->cellForRowAtIndexPath(kit::IndexPath::forRow(c.row, c.section));
        ASSERT_TRUE(row);
        auto before = events().size();
        ASSERT_TRUE(kiv_test::tapView(row));
        settle();
        auto after = events();
        ASSERT_GT(after.size(), before);
        EXPECT_EQ(after[before], (Event{"myDetail", c.event}));
        auto opened = nav_->topViewController();
        ASSERT_NE(opened, screen);
        EXPECT_NE(kit::typeName(typeid(*opened)).find(c.screen), std::string::npos) << kit::typeName(typeid(*opened));
        nav_->popToViewController(screen, false);
        settle();
        ASSERT_EQ(nav_->topViewController(), screen);
    }
    ScreenRouter::shared().resetForTesting();
}

// The editors save where the member taps: the name and signature by their bar item, the sex by its
// row. An accepted change pops the editor and reaches the cache; a refused one keeps the editor and
// the cache and shows the server's word.
TEST_F(AccountScreensTest, EditorsSaveByTheirBarItemAndTheSexByItsRow)
{
    struct Editor {
        const char* name;
        // Pushes the editor, changes it and taps its save; answers the editor.
        std::function<std::shared_ptr<kit::ViewController>()> change;
        std::function<bool(const ATUsersModel&)> changed;
    };
    const std::vector<Editor> editors = {
        {"nickname",
         [this] {
             auto screen = kit::create<XQModifyUserNameController>();
             push(screen);
             type(screen->userNameText(), "踩点鞋友");
             EXPECT_TRUE(tapSave(screen));
             return std::shared_ptr<kit::ViewController>(screen);
         },
         [](const ATUsersModel& p) { return p.userName == "踩点鞋友"; }},
        {"signature",
         [this] {
             auto screen = kit::create<XQModifyIdiographController>();
             push(screen);
             auto text = screen->idiographView();
             EXPECT_TRUE(text->becomeFirstResponder());
             text->setText("");
             EXPECT_TRUE(kit::testing::typeText("周末去看鞋"));
             EXPECT_TRUE(tapSave(screen));
             return std::shared_ptr<kit::ViewController>(screen);
         },
         [](const ATUsersModel& p) { return p.idiograph == "周末去看鞋"; }},
        {"sex",
         [this] {
             auto screen = kit::create<XQModifySexController>();
             push(screen);
             auto table = screen->tableView();
             table->layoutIfNeeded();
             EXPECT_TRUE(kiv_test::tapView(table->cellForRowAtIndexPath(kit::IndexPath::forRow(1, 0))));
             return std::shared_ptr<kit::ViewController>(screen);
         },
         [](const ATUsersModel& p) { return p.sex == 2; }},
    };
    for (bool accepted : {true, false}) {
        for (const auto& editor : editors) {
            SCOPED_TRACE(std::string(editor.name) + (accepted ? " accepted" : " refused"));
            if (accepted) {
                loginWithProfile(10001); // a man, named and signed otherwise
            } else {
                // A member the server does not know: every profile change is refused.
                sandbox(0);
                login(99999);
                ATUsersModel stranger;
                stranger.userId = 99999;
                stranger.userName = "旧名字";
                stranger.sex = 1;
                stranger.idiograph = "旧简介";
                KQUserManager::sharedInstance().saveUserInfoForModel(stranger);
            }
            ASSERT_FALSE(editor.changed(KQUserManager::sharedInstance().getUserInfo()));
            KQUtil::clearRecentToasts();
            const size_t sent = sandbox_->requestLog("/users/set").size();
            auto screen = editor.change();
            if (accepted) {
                EXPECT_TRUE(waitFor([&] { return nav_->topViewController() != screen; })) << trail();
                EXPECT_TRUE(waitFor([&] { return editor.changed(KQUserManager::sharedInstance().getUserInfo()); }))
                    << trail();
            } else {
                ASSERT_TRUE(waitForToast()) << trail();
                EXPECT_EQ(lastToast(), "内容不存在或已被删除");
                settle();
                EXPECT_EQ(nav_->topViewController(), screen);
                EXPECT_FALSE(editor.changed(KQUserManager::sharedInstance().getUserInfo()));
            }
            EXPECT_EQ(sandbox_->requestLog("/users/set").size(), sent + 1);
            nav_->popToRootViewControllerAnimated(false);
            settle();
        }
    }
}

} // namespace
} // namespace account_test
