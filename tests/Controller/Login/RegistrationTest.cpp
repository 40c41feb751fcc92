#include "tests/Controller/Login/LoginFixture.h"
#include "kit/media/CameraController.h"
#include "tests/support/PlaceholderPixels.h"

#include "Controller/Account/XQLoginRecommendViewController.h"
#include "Controller/Login/XQFinishRegViewController.h"
#include "Controller/Login/XQForgetPasswordController.h"
#include "Controller/Login/XQLoginViewController.h"
#include "Controller/Login/XQRegisterViewController.h"
#include "Tools/LoginGate/XQSocialLoginController.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/AlertController.h"
#include "ui/XQActionSheetViewPickers.h"
#include "ui/XQButton.h"
#include "View/Login/XQLeftTextField.h"
#include "View/Login/XQMobileTextField.h"
#include "View/Login/XQPasswordTextField.h"
#include "core/KQUtilToast.h"

namespace login_test {
namespace {

class RegistrationTest : public LoginFlowTest {
public:
    std::shared_ptr<XQRegisterViewController> openRegistration()
    {
        return openFromGuestHome<XQRegisterViewController>("注册");
    }

    std::string codeTitle(const std::shared_ptr<XQRegisterViewController>& reg)
    {
        return reg->checkCodeButton()->titleForState(kit::ControlState::normal).value_or("");
    }
};

// A guest registers: the code request starts the 59 s countdown, a wrong code is refused with the
// server's message and nothing typed is lost, the issued code opens the finish-registration form,
// which creates the account, logs the member in, remembers the number and shows the
// recommendations. The new password then logs in.
TEST_F(RegistrationTest, SmsCodeCountdownFinishAndRecommendations)
{
    auto reg = openRegistration();
    ASSERT_TRUE(reg);
    EXPECT_EQ(reg->title(), "注册");
    EXPECT_TRUE(recorded("firstPage", "register"));
    EXPECT_TRUE(reg->passwordTextField()->isHidden());
    EXPECT_TRUE(reg->nextStepButton()->isHidden());
    EXPECT_EQ(codeTitle(reg), "发送验证码");

    type(reg->mobileTextField(), "13600136000");
    EXPECT_TRUE(reg->nextStepButton()->isEnabled());
    ASSERT_TRUE(tapView(reg->checkCodeButton()));
    EXPECT_FALSE(reg->passwordTextField()->isHidden()) << "the password appears with the first code request";
    ASSERT_TRUE(waitForAnswers("/users/getRegisterMobileCode"));
    EXPECT_EQ(sentParams("/users/getRegisterMobileCode")[0], params(kit::Json{{"mobile", "13600136000"}}));
    const std::string code = issuedCode("13600136000");
    ASSERT_EQ(code.size(), 4u);

    // The countdown, on the virtual clock.
    EXPECT_EQ(codeTitle(reg), "59秒后重发");
    EXPECT_FALSE(reg->checkCodeButton()->isEnabled());
    advance(1.0);
    EXPECT_EQ(codeTitle(reg), "58秒后重发");
    advance(57.0);
    EXPECT_EQ(codeTitle(reg), "1秒后重发");
    advance(1.0);
    EXPECT_EQ(codeTitle(reg), "0秒后重发");
    EXPECT_FALSE(reg->checkCodeButton()->isEnabled());
    advance(1.0);
    EXPECT_EQ(codeTitle(reg), "重发验证码");
    EXPECT_TRUE(reg->checkCodeButton()->isEnabled());
    advance(5.0);
    EXPECT_EQ(codeTitle(reg), "重发验证码");

    // A wrong code: the server's message, the form as it was.
    const std::string wrong = code == "1111" ? "2222" : "1111";
    type(reg->checkCodeTextField(), wrong);
    type(reg->passwordTextField(), "abc12345");
    ASSERT_TRUE(tapView(reg->nextStepButton()));
    ASSERT_TRUE(waitForAnswers("/users/verifyMobileCode"));
    settle();
    EXPECT_EQ(KQUtil::recentToasts(), std::vector<std::string>{"验证码错误"});
    EXPECT_EQ(top<XQRegisterViewController>(), reg);
    EXPECT_EQ(reg->mobileTextField()->text(), "13600136000");
    EXPECT_EQ(reg->checkCodeTextField()->text(), wrong);
    EXPECT_EQ(reg->passwordTextField()->text(), "abc12345");
    dismissToasts();

    // The issued code.
    type(reg->checkCodeTextField(), code);
    ASSERT_TRUE(tapView(reg->nextStepButton()));
    ASSERT_TRUE(waitForAnswers("/users/verifyMobileCode", 2));
    settle();
    EXPECT_EQ(sentParams("/users/verifyMobileCode").back(),
              params(kit::Json{{"code", code}, {"mobile", "13600136000"}}));
    auto form = top<XQFinishRegViewController>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->title(), "完善个人资料");
    EXPECT_EQ(form->sex(), 2) << "no sex given: 女";
    EXPECT_TRUE(form->grilButton()->isSelected());
    ASSERT_TRUE(tapView(form->boyButton()));
    EXPECT_EQ(form->sex(), 1);
    EXPECT_TRUE(recorded("complement", "male"));
    type(form->nickNameTextField(), "新来的鞋友");
    EXPECT_TRUE(recorded("complement", "name"));
    ASSERT_TRUE(tapView(form->loginButton()));
    ASSERT_TRUE(waitFor([] { return KQUserManager::sharedInstance().isLogin(); }));
    settle();

    auto sent = sentParams("/users/mobileRegister");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], params(kit::Json{{"sex", "1"},
                                        {"code", std::to_string(std::stoi(code))},
                                        {"userCode", ""},
                                        {"password", digest("abc12345")},
                                        {"userName", "新来的鞋友"},
                                        {"mobile", "13600136000"}}));
    EXPECT_TRUE(top<XQLoginRecommendViewController>());
    EXPECT_EQ(kiv::test::placeholderPixelsOnScreen(window_, std::string(LOGIN_SHOTS_DIR) + "/recommendations.png"), 0)
        << "a named picture is missing";
    EXPECT_TRUE(form->goRecommend());
    EXPECT_EQ(delegate_->tabbarController()->viewControllers().size(), 4u);
    EXPECT_EQ(RZSettingModel::sharedInstance().lastLoginID(), std::optional<std::string>("13600136000"));
    EXPECT_EQ(filesContaining("abc12345"), std::vector<std::string>{});

    // The password chosen here is the account's password.
    KQUserManager::sharedInstance().logout();
    delegate_->rootNavController()->dismissViewController(false);
    settle();
    openGuestFlow();
    auto login = kit::create<XQLoginViewController>();
    push(login);
    EXPECT_EQ(login->mobileTextField()->text(), "13600136000");
    type(login->passwordTextField(), "abc12345");
    ASSERT_TRUE(tapView(login->loginButton()));
    ASSERT_TRUE(waitFor([] { return KQUserManager::sharedInstance().isLogin(); }));
}

// The checks of the registration form, in their order, and the refusals of the server: each shows
// its message (or shakes its field), sends nothing it should not, and keeps the form.
// Under the opaque bar the view is 64 points shorter than the screen: the social panel still sits
// on its bottom, each of its buttons whole inside the window, where a tap reaches it.
TEST_F(RegistrationTest, SocialPanelSitsOnTheBottomOfTheScreen)
{
    configure(false, false); // out of review: the panel shows
    auto reg = openRegistration();
    ASSERT_TRUE(reg);
    settle();
    auto window = reg->view()->window();
    ASSERT_TRUE(window);
    auto panel = reg->socialLoginController()->containerView();
    ASSERT_FALSE(panel->isHidden());
    const kit::Rect inWindow = panel->convertRect(panel->bounds(), nullptr);
    EXPECT_DOUBLE_EQ(inWindow.maxY(), window->bounds().size.height);
    for (const char* name : {"share_weixin", "share_qq", "share_weibo"}) {
        SCOPED_TRACE(name);
        auto button = kit::testing::findViewByIdentifier(panel, name);
        ASSERT_TRUE(button);
        const kit::Rect frame = button->convertRect(button->bounds(), nullptr);
        EXPECT_LE(frame.maxY(), window->bounds().size.height);
        auto hit = window->hitTest(frame.center());
        while (hit && hit != button)
            hit = hit->superview();
        EXPECT_EQ(hit, button) << "a tap on its middle reaches it";
    }
}

TEST_F(RegistrationTest, RefusedInputAndServerRefusals)
{
    auto reg = openRegistration();
    ASSERT_TRUE(reg);

    // A number that is not 11 characters: the field shakes, no code is asked for.
    type(reg->mobileTextField(), "1360013600");
    EXPECT_FALSE(reg->nextStepButton()->isEnabled());
    ASSERT_TRUE(tapView(reg->checkCodeButton()));
    settle();
    EXPECT_TRUE(wasShaken(reg->mobileTextField()));
    EXPECT_TRUE(sandbox_->requestLog("/users/getRegisterMobileCode").empty());
    EXPECT_TRUE(reg->passwordTextField()->isHidden());

    // A number already registered: the server's message, no countdown.
    type(reg->mobileTextField(), "13800138000");
    ASSERT_TRUE(tapView(reg->checkCodeButton()));
    ASSERT_TRUE(waitForAnswers("/users/getRegisterMobileCode"));
    settle();
    EXPECT_EQ(KQUtil::recentToasts(), std::vector<std::string>{"该手机号已注册"});
    EXPECT_EQ(codeTitle(reg), "发送验证码");
    EXPECT_TRUE(reg->checkCodeButton()->isEnabled());
    EXPECT_FALSE(reg->passwordTextField()->isHidden());
    dismissToasts();

    struct Case {
        const char* code;
        const char* password;
        const char* toast;
        bool codeShaken;
    };
    const Case cases[] = {
        {"123", "abc12345", "验证码长度是四位", true},
        {"12345", "abc12345", "验证码长度是四位", true},
        {"1234", "abc12", "新密码需输入6-16位数字或字母", false},
        {"1234", "abcdefghijklmnopq", "新密码需输入6-16位数字或字母", false},
    };
    type(reg->mobileTextField(), "13600136000");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " / " + c.password);
        KQUtil::clearRecentToasts();
        shaken_.clear();
        type(reg->checkCodeTextField(), c.code);
        type(reg->passwordTextField(), c.password);
        ASSERT_TRUE(tapView(reg->nextStepButton()));
        settle();
        EXPECT_EQ(KQUtil::recentToasts(), std::vector<std::string>{c.toast});
        EXPECT_EQ(wasShaken(reg->checkCodeTextField()), c.codeShaken);
        EXPECT_TRUE(sandbox_->requestLog("/users/verifyMobileCode").empty());
        EXPECT_EQ(reg->checkCodeTextField()->text(), c.code);
        EXPECT_EQ(reg->passwordTextField()->text(), c.password);
        dismissToasts();
    }

    // Sixteen characters pass; a verification that times out shows nothing more.
    KQUtil::clearRecentToasts();
    slowDown("/users/verifyMobileCode");
    type(reg->checkCodeTextField(), "0123");
    type(reg->passwordTextField(), "abcdefghijklmnop");
    ASSERT_TRUE(tapView(reg->nextStepButton()));
    ASSERT_TRUE(waitForAnswers("/users/verifyMobileCode"));
    settle();
    EXPECT_EQ(sentParams("/users/verifyMobileCode")[0], params(kit::Json{{"code", "123"}, {"mobile", "13600136000"}}));
    EXPECT_TRUE(KQUtil::recentToasts().empty());
    EXPECT_EQ(top<XQRegisterViewController>(), reg);
    EXPECT_EQ(reg->passwordTextField()->text(), "abcdefghijklmnop");
}

// The finish-registration form refuses a nickname over 24 bytes, shows the server's refusal and
// survives a timeout with its contents.
TEST_F(RegistrationTest, FinishRegistrationFailures)
{
    openGuestFlow();
    auto form = XQFinishRegViewController::makeWithMobile(std::string("13600136000"), std::nullopt, std::string("1234"),
                                                          std::nullopt, std::nullopt, 0, std::string("abc12345"));
    push(form);
    EXPECT_TRUE(form->grilButton()->isSelected());

    type(form->nickNameTextField(), "一二三四五六七八九");
    ASSERT_TRUE(tapView(form->loginButton()));
    settle();
    EXPECT_EQ(KQUtil::recentToasts(), std::vector<std::string>{"昵称不可大于8个汉字或24个英文"});
    EXPECT_TRUE(sandbox_->requestLog("/users/mobileRegister").empty());
    dismissToasts();

    // Eight Chinese characters are 24 bytes: sent, and refused because no code was issued.
    KQUtil::clearRecentToasts();
    type(form->nickNameTextField(), "一二三四五六七八");
    type(form->invitationCodeTextField(), "KIV10001");
    ASSERT_TRUE(tapView(form->loginButton()));
    ASSERT_TRUE(waitForAnswers("/users/mobileRegister"));
    settle();
    EXPECT_EQ(KQUtil::recentToasts(), std::vector<std::string>{"验证码错误"});
    EXPECT_FALSE(KQUserManager::sharedInstance().isLogin());
    dismissToasts();
    EXPECT_FALSE(kit::ProgressHUD::HUDForView(form->view()));

    KQUtil::clearRecentToasts();
    slowDown("/users/mobileRegister");
    ASSERT_TRUE(tapView(form->loginButton()));
    ASSERT_TRUE(waitForAnswers("/users/mobileRegister", 2));
    settle();
    EXPECT_TRUE(KQUtil::recentToasts().empty());
    EXPECT_EQ(top<XQFinishRegViewController>(), form);
    EXPECT_EQ(form->nickNameTextField()->text(), "一二三四五六七八");
    EXPECT_EQ(form->invitationCodeTextField()->text(), "KIV10001");
    EXPECT_FALSE(RZSettingModel::sharedInstance().lastLoginID());
    dismissToasts();
    EXPECT_FALSE(kit::ProgressHUD::HUDForView(form->view()));
}

// The avatar of the finish-registration form: without a camera the sheet offers the album only;
// the picture flows hand the uploaded picture's address over by notification, the last one wins
// and goes with the registration in place of the social account's own avatar.
TEST_F(RegistrationTest, UploadedAvatarReplacesTheSocialOne)
{
    openGuestFlow();
    const std::string socialIcon = sandbox_->baseUrl() + "/storage/samples/sample10.jpg";
    auto form = XQFinishRegViewController::makeWithSocialId(std::string("weixin-wx-open-fresh"), socialIcon,
                                                            std::string("微信鞋友"), 1);
    push(form);
    EXPECT_TRUE(form->boyButton()->isSelected());
    const bool hadCamera = kit::CameraController::isCameraAvailable();
    kit::CameraController::setCameraAvailable(false);
    form->headerImageViewTaped();
    settle();
    // The stack that holds the form presents the sheet.
    auto sheet = std::dynamic_pointer_cast<kit::AlertController>(guestNav()->presentedViewController());
    ASSERT_TRUE(sheet);
    std::vector<std::string> titles;
    for (const auto& action : sheet->actions())
        titles.push_back(action->title());
    EXPECT_EQ(titles, (std::vector<std::string>{"相册", "取消"}));
    EXPECT_TRUE(recorded("complement", "avatar"));
    guestNav()->dismissViewController(false);
    settle();
    kit::CameraController::setCameraAvailable(hadCamera);

    const std::string first = sandbox_->baseUrl() + "/storage/samples/sample01.jpg";
    const std::string second = sandbox_->baseUrl() + "/storage/samples/sample02.jpg";
    kit::NotificationCenter::defaultCenter().post(kNotificationUploadHeaderSuccess,
                                                  std::make_shared<std::string>(first));
    kit::NotificationCenter::defaultCenter().post(kNotificationUploadHeaderSuccess,
                                                  std::make_shared<std::string>(second));
    runUntilIdle();
    EXPECT_EQ(form->icon(), std::optional<std::string>(second));

    ASSERT_TRUE(tapView(form->loginButton()));
    ASSERT_TRUE(waitFor([] { return KQUserManager::sharedInstance().isLogin(); }));
    settle();
    auto sent = sentParams("/users/mobileRegister");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].value("icon", ""), second);
    EXPECT_EQ(sent[0].value("socialId", ""), "weixin-wx-open-fresh");
    EXPECT_EQ(sent[0].value("userName", ""), "微信鞋友");
}

class PasswordRecoveryTest : public LoginFlowTest {};

// Recovery from the login screen: the code goes to the number, the new-password screen replaces
// the recovery screen on the stack, a wrong code and a bad length are refused, the issued code
// sets the password, and 1 s after the success message the screen closes onto the login screen,
// where the new password logs in.
TEST_F(PasswordRecoveryTest, CodeSetsANewPassword)
{
    openGuestFlow();
    auto login = kit::create<XQLoginViewController>();
    push(login);
    ASSERT_TRUE(tapView(login->forgetPasswordButton()));
    settle();
    auto forget = top<XQForgetPasswordController>();
    ASSERT_TRUE(forget);
    EXPECT_EQ(forget->title(), "忘记密码");

    type(forget->mobileTextField(), "1380013800");
    ASSERT_TRUE(tapView(forget->checkCodeButton()));
    settle();
    EXPECT_TRUE(wasShaken(forget->mobileTextField()));
    type(forget->mobileTextField(), "13811112222");
    ASSERT_TRUE(tapView(forget->checkCodeButton()));
    ASSERT_TRUE(waitForAnswers("/users/getRetrieveMobileCode"));
    settle();
    EXPECT_EQ(KQUtil::recentToasts(), std::vector<std::string>{"该手机号未注册"});
    EXPECT_EQ(top<XQForgetPasswordController>(), forget);
    dismissToasts();

    type(forget->mobileTextField(), "13800138000");
    ASSERT_TRUE(tapView(forget->checkCodeButton()));
    ASSERT_TRUE(waitForAnswers("/users/getRetrieveMobileCode", 2));
    settle();
    auto change = top<XQChangePasswordController>();
    ASSERT_TRUE(change);
    auto stack = guestNav()->viewControllers();
    ASSERT_EQ(stack.size(), 3u);
    EXPECT_EQ(stack[1], login);
    EXPECT_EQ(stack[2], change);
    const std::string code = issuedCode("13800138000");
    ASSERT_EQ(code.size(), 4u);

    KQUtil::clearRecentToasts();
    type(change->passwordTextField(), "short");
    ASSERT_TRUE(tapView(change->finishedButton()));
    settle();
    EXPECT_EQ(KQUtil::recentToasts(), std::vector<std::string>{"密码需输入6-16位数字或字母"});
    EXPECT_TRUE(sandbox_->requestLog("/users/retrievePassword").empty());
    dismissToasts();

    KQUtil::clearRecentToasts();
    type(change->passwordTextField(), "NewPass2026");
    type(change->checkCodeTextField(), code == "1111" ? "2222" : "1111");
    ASSERT_TRUE(tapView(change->finishedButton()));
    ASSERT_TRUE(waitForAnswers("/users/retrievePassword"));
    settle();
    EXPECT_EQ(KQUtil::recentToasts(), std::vector<std::string>{"验证码错误"});
    EXPECT_EQ(change->passwordTextField()->text(), "NewPass2026");
    dismissToasts();

    KQUtil::clearRecentToasts();
    type(change->checkCodeTextField(), code);
    ASSERT_TRUE(tapView(change->finishedButton()));
    ASSERT_TRUE(waitForAnswers("/users/retrievePassword", 2));
    EXPECT_EQ(sentParams("/users/retrievePassword").back(),
              params(kit::Json{{"code", code}, {"password", digest("NewPass2026")}, {"mobile", "13800138000"}}));
    EXPECT_EQ(KQUtil::recentToasts(), std::vector<std::string>{"修改密码成功"});
    advance(0.9);
    EXPECT_EQ(top<XQChangePasswordController>(), change) << "still open before 1 s";
    advance(0.2);
    settle();
    EXPECT_EQ(top<XQLoginViewController>(), login);
    EXPECT_FALSE(KQUserManager::sharedInstance().isLogin());

    login->mobileTextField()->setText("13800138000");
    type(login->passwordTextField(), "NewPass2026");
    ASSERT_TRUE(tapView(login->loginButton()));
    ASSERT_TRUE(waitFor([] { return KQUserManager::sharedInstance().isLogin(); }));
}

} // namespace
} // namespace login_test
