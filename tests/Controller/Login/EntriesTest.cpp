#include "tests/Controller/Login/LoginFixture.h"
#include "kit/media/Player.h"
#include "kit/media/PlayerLayer.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"

#include "Controller/Login/XQLoginViewController.h"
#include "Controller/Login/XQQuickLoginViewController.h"
#include "Controller/Login/XQRegisterViewController.h"
#include "Controller/Login/XQTavuLoginController.h"
#include "View/Login/XQMobileTextField.h"
#include "View/Login/XQPasswordTextField.h"
#include "tests/support/NamedScreen.h"

namespace login_test {
namespace {

class QuickLoginTest : public LoginFlowTest {};

// With the guest format on, the landing is the guest screen. Its buttons wait for the opening
// animation; a landing whose animation the launch never asked for runs it when it appears, so it
// becomes usable all the same. Then each button opens its way in.
TEST_F(QuickLoginTest, LandingBecomesUsableWithoutTheLaunchAnimation)
{
    configure(false, true);
    openGuestFlow();
    auto landing = top<XQQuickLoginViewController>();
    ASSERT_TRUE(landing);
    EXPECT_TRUE(recorded("login", "loginPageA"));
    // settle() ran the animations through already: start over with a landing that just appeared.
    auto fresh = kit::create<XQQuickLoginViewController>();
    guestNav()->setViewControllers({fresh}, false);
    runUntilIdle();
    EXPECT_FALSE(fresh->animationDone());
    ASSERT_TRUE(tapView(fresh->phoneButton()));
    ASSERT_TRUE(tapView(fresh->tavuButton()));
    EXPECT_EQ(guestNav()->viewControllers().size(), 1u) << "taps during the animation do nothing";

    advance(3.2);
    EXPECT_FALSE(fresh->animationDone());
    ASSERT_TRUE(advanceUntil([&] { return fresh->animationDone(); }, 1.0));
    EXPECT_FALSE(fresh->albumView()->superview());
    advance(0.1);
    // The video plays through kit's media engine in the animate view.
    ASSERT_TRUE(fresh->player().currentItem()) << "the video ships with the program";
    EXPECT_EQ(fresh->playerLayer()->superlayer().get(), &fresh->animateView()->layer());
    EXPECT_EQ(fresh->playerLayer()->videoGravity(), kit::VideoGravity::resizeAspectFill);
    EXPECT_EQ(fresh->player().rate(), 1);
    ASSERT_TRUE(waitFor([&] { return fresh->player().currentItem()->status() != kit::PlayerItemStatus::unknown; }));
    EXPECT_EQ(fresh->player().currentItem()->status(), kit::PlayerItemStatus::readyToPlay);
    advance(0.5);
    EXPECT_TRUE(fresh->player().currentImage()) << "its frames show";

    ASSERT_TRUE(tapView(fresh->phoneButton()));
    settle();
    EXPECT_TRUE(top<XQLoginViewController>());
    guestNav()->popViewControllerAnimated(false);
    settle();
    ASSERT_TRUE(tapView(fresh->tavuButton()));
    settle();
    EXPECT_TRUE(top<XQTavuLoginController>());
    guestNav()->popViewControllerAnimated(false);
    settle();

    // The WeChat button logs a known account in.
    kit::SocialAccount account;
    account.usid = "wx-open-10001";
    account.accessToken = "at";
    account.refreshToken = "rt";
    identities_["wxsession"] = account;
    ASSERT_TRUE(tapView(fresh->wechatButton()));
    ASSERT_TRUE(waitFor([] { return KQUserManager::sharedInstance().isLogin(); }));
    settle();
    EXPECT_EQ(guestNav(), nullptr);
    EXPECT_EQ(sentParams("/users/authorize").at(0).value("type", ""), "weixin");
}

// The landing pauses its video when the application resigns and resumes it when it comes back.
TEST_F(QuickLoginTest, VideoFollowsTheApplicationState)
{
    configure(false, true);
    openGuestFlow();
    auto landing = top<XQQuickLoginViewController>();
    ASSERT_TRUE(landing);
    ASSERT_TRUE(landing->animationDone());
    EXPECT_EQ(landing->player().rate(), 1);
    kit::NotificationCenter::defaultCenter().post(kit::kApplicationWillResignActiveNotification);
    runUntilIdle();
    EXPECT_EQ(landing->player().rate(), 0);
    kit::NotificationCenter::defaultCenter().post(kit::kApplicationDidBecomeActiveNotification);
    runUntilIdle();
    EXPECT_EQ(landing->player().rate(), 1);
}

class LoginBoxTest : public LoginFlowTest {
public:
    std::shared_ptr<kit::View> boxButton(const std::string& text)
    {
        return kit::testing::findViewByText(XQLoginBoxViewController::shareInstance()->loginBox(), text);
    }
};

// A screen raises the box for a guest: every button closes it and opens its way in on that
// screen's navigation stack; the veil only closes it; without a raising screen nothing opens.
TEST_F(LoginBoxTest, ButtonsOpenTheWaysInOnTheRaisingScreen)
{
    configure(false, false);
    openGuestFlow();
    auto content = kit::create<NamedScreen>("XQNewsContentViewController");
    push(content);
    auto box = XQLoginBoxViewController::shareInstance();
    EXPECT_FALSE(box->socialLabel()->isHidden());

    struct Case {
        const char* button; // a title, or an icon's identifier
        std::function<bool(LoginBoxTest&)> opened;
    };
    const Case cases[] = {
        {"登录", [](LoginBoxTest& t) { return t.top<XQLoginViewController>() != nullptr; }},
        {"注册", [](LoginBoxTest& t) { return t.top<XQRegisterViewController>() != nullptr; }},
        {"login_tavu", [](LoginBoxTest& t) { return t.top<XQTavuLoginController>() != nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        box->setTopController(content);
        box->show();
        settle();
        EXPECT_FALSE(box->window()->isHidden());
        auto button = boxButton(c.button);
        if (!button)
            button = kit::testing::findViewByIdentifier(box->loginBox(), c.button);
        ASSERT_TRUE(tapView(button));
        settle();
        EXPECT_TRUE(box->window()->isHidden());
        EXPECT_TRUE(c.opened(*this));
        guestNav()->popToViewController(content, false);
        settle();
    }

    // Taps while the box fades in reach no button.
    box->setTopController(content);
    box->show();
    runUntilIdle();
    advance(0.1);
    EXPECT_FALSE(tapView(boxButton("注册"))) << "the fading box took the tap";
    settle();
    EXPECT_EQ(top<NamedScreen>(), content);
    EXPECT_FALSE(box->window()->isHidden());
    box->hide();
    settle();

    // The veil closes the box and opens nothing.
    box->show();
    settle();
    kit::testing::tapAt(box->window(), {20, 100});
    runUntilIdle();
    settle();
    EXPECT_TRUE(box->window()->isHidden());
    EXPECT_EQ(top<NamedScreen>(), content);

    // The raising screen went away: the box closes and opens nothing.
    guestNav()->popViewControllerAnimated(false);
    settle();
    content.reset();
    box->show();
    settle();
    ASSERT_TRUE(tapView(boxButton("登录")));
    settle();
    EXPECT_TRUE(box->window()->isHidden());
    EXPECT_TRUE(top<XQGuestViewController>());

    // The QQ icon starts the social login on the raising screen.
    kit::SocialAccount account;
    account.usid = "qq-open-new";
    account.accessToken = "at";
    identities_["qq"] = account;
    auto reader = kit::create<NamedScreen>("XQPostsWarpViewController");
    push(reader);
    box->setTopController(reader);
    box->show();
    settle();
    ASSERT_TRUE(tapView(kit::testing::findViewByIdentifier(box->loginBox(), "login_qq")));
    ASSERT_TRUE(waitForAnswers("/users/authorize"));
    settle();
    EXPECT_EQ(sentParams("/users/authorize").at(0).value("type", ""), "qq");
}

// Built before any configuration arrived (store-review mode), the box hides its social row.
TEST_F(LoginBoxTest, ReviewModeHidesTheSocialRow)
{
    auto box = XQLoginBoxViewController::shareInstance();
    EXPECT_TRUE(box->socialLabel()->isHidden());
    EXPECT_TRUE(kit::testing::findViewByIdentifier(box->loginBox(), "login_weixin")->isHidden());
    configure(false, false);
    EXPECT_TRUE(XQLoginBoxViewController::shareInstance()->socialLabel()->isHidden()) << "read once";
}

class GuestHomeTest : public LoginFlowTest {};

// The guest home asks for its recommendations once at load and lays them out in its sections;
// the overlay's register button brings the navigation bar back, its login button keeps it hidden.
TEST_F(GuestHomeTest, RecommendationsAndOverlay)
{
    openGuestFlow();
    auto home = top<XQGuestViewController>();
    ASSERT_TRUE(home);
    EXPECT_TRUE(recorded("login", "loginPageB"));
    ASSERT_TRUE(waitForAnswers("/client/guestRecommend"));
    settle();
    EXPECT_EQ(sentParams("/client/guestRecommend").at(0), params(kit::Json{{"lastId", ""}}));
    auto table = home->tableView();
    EXPECT_EQ(home->numberOfSectionsInTableView(*table), 6);
    EXPECT_EQ(home->numberOfRowsInSection(*table, 1), home->hotNewsModel() ? 1 : 0);
    EXPECT_EQ(home->numberOfRowsInSection(*table, 5), static_cast<int64_t>((home->trendArray().size() + 1) / 2));
    EXPECT_TRUE(guestNav()->isNavigationBarHidden());
    // The sandbox lists the releases themselves as the calendar: the header's calendar entry
    // counts them, beside the identify entry.
    ASSERT_TRUE(home->sellModel());
    EXPECT_EQ(home->sellModel()->count, 14);
    EXPECT_TRUE(kit::testing::findViewByText(table, "14")) << "the calendar entry with its count";

    ASSERT_TRUE(tapView(kit::testing::findViewByText(home->loginFragmentController()->loginContainerView(), "注册")));
    settle();
    EXPECT_FALSE(guestNav()->isNavigationBarHidden());
    guestNav()->popViewControllerAnimated(false);
    settle();
    EXPECT_TRUE(guestNav()->isNavigationBarHidden());
    ASSERT_TRUE(tapView(kit::testing::findViewByText(home->loginFragmentController()->loginContainerView(), "登录")));
    settle();
    EXPECT_TRUE(guestNav()->isNavigationBarHidden());
}

class FormFieldTest : public LoginFlowTest {};

// The eye button shows and hides the password and records "display" under the screen's name (and
// nothing under any other name); the alignment gutter defaults to 45 points.
TEST_F(FormFieldTest, EyeButtonAndGutter)
{
    openGuestFlow();
    auto login = kit::create<XQLoginViewController>();
    push(login);
    auto field = login->passwordTextField();
    EXPECT_TRUE(field->isSecureTextEntry());
    ASSERT_TRUE(tapView(field->seeButton()));
    EXPECT_FALSE(field->isSecureTextEntry());
    ASSERT_TRUE(tapView(field->seeButton()));
    EXPECT_TRUE(field->isSecureTextEntry());
    size_t displays = 0;
    for (const auto& e : events())
        displays += e == Event{"generalLogin", R"({"version_1":"display"})"} ? 1 : 0;
    EXPECT_EQ(displays, 2u);

    auto other = XQPasswordTextField::make();
    other->setKeyName("elsewhere");
    other->seeButtonTaped();
    EXPECT_FALSE(other->isSecureTextEntry());
    EXPECT_FALSE(recorded("elsewhere", "display"));

    EXPECT_EQ(other->alignmentRectInsets().left, -45);
    other->setAliementsInsets({0, -35, 0, 0});
    EXPECT_EQ(other->alignmentRectInsets().left, -35);
    other->setAliementsInsets({0, 0, 0, 0});
    EXPECT_EQ(other->alignmentRectInsets().left, -45);
}

// The password field's clear button, tapped while editing, empties the field: its action, made
// while the field is set up, reaches the field.
TEST_F(FormFieldTest, ClearButtonEmptiesThePassword)
{
    openGuestFlow();
    auto login = kit::create<XQLoginViewController>();
    push(login);
    auto field = login->passwordTextField();
    type(field, "secret12");
    ASSERT_EQ(field->text(), "secret12");
    auto clear = field->clearButton();
    ASSERT_TRUE(clear);
    EXPECT_EQ(clear->superview(), field);
    ASSERT_TRUE(tapView(clear));
    EXPECT_EQ(field->text(), "");
}

} // namespace
} // namespace login_test

namespace login_test {
namespace {

// The release count on the calendar entry follows the screen's pixel size and the count's size.
TEST(GuestHomeCountLabel, FontAndOffsetsByScreenAndCount)
{
    const double w = 100, h = 50;
    struct Case {
        kit::Size pixels;
        int64_t count;
        double fontSize;
        double left;
        double top;
    };
    const Case cases[] = {
        {{750, 1334}, 12345, 12.1, w * 38 / 140, h * 49 / 80}, {{750, 1334}, 23456, 12.1, w * 37 / 140, h * 49 / 80},
        {{750, 1334}, 9999, 14.3, w * 39 / 140, h * 48 / 80},  {{1242, 2208}, 10000, 14.4, w * 38 / 140, h * 49 / 80},
        {{1242, 2208}, 42, 15.6, w * 39 / 140, h * 48 / 80},   {{640, 1136}, 20000, 10, w * 37 / 140, h * 48 / 80},
        {{640, 960}, 5, 12, w * 39 / 140, h * 48 / 80},        {{828, 1792}, 12345, 13, w * 39 / 140, h * 48 / 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " on " + std::to_string(c.pixels.width));
        auto place = XQGuestViewController::countLabelPlacement(c.count, c.pixels, w, h);
        EXPECT_DOUBLE_EQ(place.fontSize, c.fontSize);
        EXPECT_DOUBLE_EQ(place.left, c.left);
        EXPECT_DOUBLE_EQ(place.top, c.top);
    }
}

} // namespace
} // namespace login_test
