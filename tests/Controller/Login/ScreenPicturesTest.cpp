#include "tests/Controller/Login/LoginFixture.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/PlaceholderPixels.h"

#include "Controller/Account/XQLoginRecommendViewController.h"
#include "Controller/Login/XQFinishRegViewController.h"
#include "Controller/Login/XQForgetPasswordController.h"
#include "Controller/Login/XQLoginViewController.h"
#include "Controller/Login/XQQuickLoginViewController.h"
#include "Controller/Login/XQRegisterViewController.h"
#include "kit/media/PlayerLayer.h"
#include "Controller/Login/XQTavuLoginController.h"
#include "ui/XQButton.h"
#include "ui/XQTabBarViewController.h"
#include "View/Login/XQMobileTextField.h"
#include "View/Login/XQPasswordTextField.h"

namespace login_test {
namespace {

class ScreenPicturesTest : public LoginFlowTest {
public:
    // Lets the screen settle, writes the screenshot NAME.png and answers the number of placeholder
    // pixels in it. Pictures still downloading show their named placeholders meanwhile.
    int64_t placeholders(const std::string& name)
    {
        EXPECT_TRUE(kiv_test::letPicturesArrive(window_)) << "pictures still loading";
        return kiv::test::placeholderPixelsOnScreen(window_, std::string(LOGIN_SHOTS_DIR) + "/" + name + ".png");
    }
};

// Every screen a guest meets shows every picture it names: the guest home with its
// recommendations, the landing, each way in and each form, and after a login the tab bar with
// each of its tabs.
TEST_F(ScreenPicturesTest, GuestScreensAndTabsShowNoMissingPicture)
{
    configure(false, false);
    size_t homes = 0;
    // The guest's screens at each width (named with the width but at 375), each on an app started
    // afresh at that size.
    kiv_test::forEachScreenWidth([&](double width) {
        const std::string at = width == 375 ? "" : "-" + std::to_string(static_cast<int>(width));
        if (delegate_) {
            guestNav()->dismissViewController(false);
            settle();
            releaseScreens();
        }
        openGuestFlow();
        ASSERT_TRUE(top<XQGuestViewController>());
        ASSERT_TRUE(waitForAnswers("/client/guestRecommend", ++homes));
        EXPECT_EQ(placeholders("guest-home" + at), 0);

        struct Screen {
            const char* name;
            std::function<std::shared_ptr<kit::ViewController>()> make;
        };
        const std::string socialIcon = sandbox_->baseUrl() + "/storage/samples/sample10.jpg";
        const Screen screens[] = {
            {"login", [] { return kit::create<XQLoginViewController>(); }},
            {"register", [] { return kit::create<XQRegisterViewController>(); }},
            {"forget-password", [] { return kit::create<XQForgetPasswordController>(); }},
            {"change-password", [] { return XQChangePasswordController::makeWithMobileNo("13800138000"); }},
            {"tavu-login", [] { return kit::create<XQTavuLoginController>(); }},
            {"finish-registration",
             [] { return XQFinishRegViewController::makeWithMobile(std::string("13600136000")); }},
            {"finish-registration-social",
             [&] {
                 return XQFinishRegViewController::makeWithSocialId(std::string("weixin-wx-open-fresh"), socialIcon,
                                                                    std::string("微信鞋友"), 1);
             }},
        };
        for (const auto& screen : screens) {
            SCOPED_TRACE(screen.name);
            push(screen.make());
            EXPECT_EQ(placeholders(screen.name + at), 0) << "a named picture is missing";
            guestNav()->popViewControllerAnimated(false);
            settle();
        }

        // The landing once its opening animation has run.
        auto landing = kit::create<XQQuickLoginViewController>();
        auto home = guestNav()->viewControllers();
        guestNav()->setViewControllers({landing}, false);
        ASSERT_TRUE(advanceUntil([&] { return landing->animationDone(); }, 10.0));
        // The video's first frame is decoded on a thread of its own: the shot waits for it.
        ASSERT_TRUE(waitFor([&] { return landing->playerLayer()->isReadyForDisplay(); }))
            << "the landing's video never shows a frame";
        EXPECT_EQ(placeholders("quick-login" + at), 0);
        guestNav()->setViewControllers(home, false);
        settle();
    });

    // A login, then the tab bar and each tab, on an app started again at 375.
    guestNav()->dismissViewController(false);
    settle();
    releaseScreens();
    openGuestFlow();
    ASSERT_TRUE(waitForAnswers("/client/guestRecommend", ++homes));
    auto login = kit::create<XQLoginViewController>();
    push(login);
    login->mobileTextField()->setText("13800138000");
    type(login->passwordTextField(), "123456");
    ASSERT_TRUE(tapView(login->loginButton()));
    ASSERT_TRUE(waitFor([] { return KQUserManager::sharedInstance().isLogin(); }));
    settle();
    ASSERT_EQ(guestNav(), nullptr);
    auto tabs = delegate_->tabbarController();
    ASSERT_TRUE(tabs);
    for (size_t i = 0; i < tabs->viewControllers().size(); ++i) {
        SCOPED_TRACE(i);
        tabs->setSelectedIndex(i);
        EXPECT_EQ(placeholders("tab-" + std::to_string(i)), 0) << "a named picture is missing";
    }
}

} // namespace
} // namespace login_test
