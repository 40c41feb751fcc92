// The me tab in the running program: reached by its tab, drawn from the profile cache and refreshed
// from /users/my, its metrics per screen, the trends grid for 0 to 9 trends, and where its taps go.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/AppFixture.h"
#include "tests/support/ScreenDriver.h"

#include "Controller/Base/XQDotService.h"
#include "Controller/Account/XQUserInfoViewController.h"
#include "Controller/MessageCenter/XQFansListViewController.h"
#include "Controller/Live/XQLiveReportListViewController.h"
#include "Controller/Me/XQMergedFavViewController.h"
#include "Controller/Me/XQMineViewController.h"
#include "Controller/Me/XQPersonalClockInViewController.h"
#include "Controller/Me/XQSettingViewController.h"
#include "Controller/Me/XQPersonalForumViewController.h"
#include "Controller/Me/XQPersonalGoodsViewController.h"
#include "Controller/Recharge/XQRechargeViewController.h"
#include "Controller/Trends/XQThredsListViewController.h"
#include "Controller/Trends/XQTrendsDetailViewController.h"
#include "api/AppSettings.h"
#include "api/tag/ATTagListFacade.h"
#include "api/trend/ATTrendModel.h"
#include "core/KQUserManager.h"
#include "core/RZAutoCodingWarp.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/UserDefaults.h"
#include "kit/testing/Finder.h"
#include "kit/testing/Screenshot.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TabBarController.h"
#include "sandbox/handlers/Community.h"
#include "shell/KivAppDelegate.h"
#include "ui/XQTabBarViewController.h"

namespace {

// Tests the me tab both inside the launched program and alone in a host window. Tests that need
// the server call launch, which logs in and starts the application, then openMeTab, which taps the
// tab and waits for the member's totals. Screens opened by taps land on that tab's navigation
// stack, where topOfMe reads the top one and back removes it. The tests of metrics, grid and
// header texts build XQMineViewController themselves, and the last two fill it with models made by
// hand. The member's totals and trends are read from the shared KQUserManager.
constexpr int64_t kMember = 10001;

class MeTabTest : public kiv_test::AppTest {
protected:
    const char* homeTag() const override { return "me"; }
    // Gives up the fixture's hold on the delegate. Does nothing for tests that never launched,
    // where the pointer is still null.
    void releaseScreens() override { delegate_.reset(); }

    void launch(int64_t userId = kMember)
    {
        sandbox();
        login(userId);
        // Stores the current version as the last one loaded, so the start finds the two equal and
        // not a change of version.
        kit::UserDefaults::standard().setString(AppSettings::shared().appVersion(), "lastLoadVersion");
        delegate_ = std::static_pointer_cast<KivAppDelegate>(makeAppDelegate());
        // The delegate has to be set before launch, which starts the program through it.
        kit::Application::sharedApplication().setDelegate(delegate_);
        kit::Application::sharedApplication().launch({});
        // A failed ASSERT here leaves only launch, not the test that called it. The tests notice
        // through the ASSERT_TRUE on the screen they open next.
        ASSERT_TRUE(waitFor([&] { return !delegate_->isRequestInit(); }));
        advance(3.5);
        settle();
        // The sandbox's generated trends are made on the first feed or tag request: after them the
        // counters and lists stand still.
        bool answered = false;
        // The lists in the answer are ignored; only its arrival counts.
        ATTagListFacade().listlimit(20, 10001, std::string(""), [&](auto, auto, auto) { answered = true; });
        ASSERT_TRUE(waitFor([&] { return answered; }));
    }

    // The me tab is the fourth, index 3. Gives null when there are fewer than four tabs or when
    // that one is not a navigation controller.
    std::shared_ptr<kit::NavigationController> meNavigation()
    {
        auto tabs = delegate_->tabbarController()->viewControllers();
        return tabs.size() > 3 ? std::dynamic_pointer_cast<kit::NavigationController>(tabs[3]) : nullptr;
    }

    // The me tab shown by a tap on "我" in the tab bar, its profile answered.
    void tapMeTab()
    {
        auto bar = delegate_->tabbarController()->tabBar();
        // The tab's title lies inside its tab button: the touch lands on the button.
        auto title = kit::testing::findViewByText(bar, "我");
        // Needs the title to be in a window, since the layout and the tap that follow both work
        // through that window.
        ASSERT_TRUE(title && title->window());
        // Brings the frames up to date first, so the touch is aimed at where the title really
        // lies.
        title->window()->layoutIfNeeded();
        EXPECT_TRUE(kit::testing::tap(title));
    }

    // Returns null after a recorded failure when the tab's top screen is not the me screen, so
    // callers check the result with ASSERT_TRUE. Otherwise it waits until the totals have a value,
    // so the header can be compared with them straight away.
    std::shared_ptr<XQMineViewController> openMeTab()
    {
        tapMeTab();
        settle();
        auto nav = meNavigation();
        auto me = nav ? std::dynamic_pointer_cast<XQMineViewController>(nav->topViewController()) : nullptr;
        EXPECT_TRUE(me);
        if (me)
            EXPECT_TRUE(waitFor([&] { return KQUserManager::sharedInstance().getMyTotal().has_value(); }));
        settle();
        return me;
    }

    // Looks the stack up anew on each call, so it gives the screen that is on top now; null
    // without a me tab.
    std::shared_ptr<kit::ViewController> topOfMe()
    {
        auto nav = meNavigation();
        return nav ? nav->topViewController() : nullptr;
    }

    // Pops without animation, so the screen below is back on top at once. Needs a launched program
    // with its me tab in place, as the navigation controller is used unchecked.
    void back()
    {
        meNavigation()->popViewControllerAnimated(false);
        settle();
    }

    // The width is cut to a whole number for the name: "me-tab" at 375.0 gives me-tab-375.png.
    std::string shot(const std::string& name, double width) const
    {
        return std::string(ME_SHOTS_DIR) + "/" + name + "-" + std::to_string(static_cast<int>(width)) + ".png";
    }

    // Makes n trends with one picture each and isClockIn left at its default. Ids start at 100 and
    // the picture addresses differ, so n = 2 gives ids 100 and 101 with 0.jpg and 1.jpg.
    static std::vector<ATTrendModel> pictureTrends(size_t n)
    {
        std::vector<ATTrendModel> out(n);
        for (size_t i = 0; i < n; ++i) {
            out[i].trendId = static_cast<int32_t>(100 + i);
            ATImageModel image;
            image.url = "http://images.test/" + std::to_string(i) + ".jpg";
            out[i].images.push_back(image);
        }
        return out;
    }

    // Set by launch and null until then, so the helpers that go through the tab bar work only
    // after it.
    std::shared_ptr<KivAppDelegate> delegate_;
};

TEST_F(MeTabTest, TheTabShowsTheCachedProfileAndFillsItFromTheServer)
{
    launch();
    auto me = openMeTab();
    ASSERT_TRUE(me);
    // The tab bar's fourth tab is the real me tab, shown with its bar hidden.
    EXPECT_TRUE(meNavigation()->isNavigationBarHidden());
    // The expected name is read from the sandbox's own record, so the test does not depend on what
    // that member is called.
    kit::Json member = sandbox::community::ownRecord(sandbox().server().store(), kMember);
    EXPECT_EQ(me->nameLabel()->text(), member["userName"].get<std::string>());
    // The labels are compared with the totals the user manager holds after the screen has settled,
    // not with fixed numbers.
    auto total = KQUserManager::sharedInstance().getMyTotal();
    ASSERT_TRUE(total);
    EXPECT_EQ(me->userRecordView()->followLabel()->text(), std::to_string(total->followNum));
    EXPECT_EQ(me->userRecordView()->fansLabel()->text(), std::to_string(total->fansNum));
    EXPECT_EQ(me->userRecordView()->goodsButton()->titleForState(kit::ControlState::normal).value_or(""),
              "物品 " + std::to_string(total->goodsNum));
    // The first showing asks twice: once when the view loads, once when it appears. Both leave at
    // once and the wait above ends with the first answer: the second may not have reached the
    // sandbox yet, so the count is read once every request is answered.
    EXPECT_TRUE(kiv_test::waitUntilQuiet());
    // A lower bound, so further requests for the profile do not fail the test.
    EXPECT_GE(requestParams("/users/my").size(), 2u);
}

TEST_F(MeTabTest, MetricsFollowTheScreen)
{
    struct Case {
        kit::Size size;
        double header, record, icon, nameGap, introFont;
    };
    // The two 320-wide screens expect the same numbers, so height alone changes nothing there. The
    // intro font grows only at 414, and the name gap is smaller only at 320.
    const Case cases[] = {
        {{320, 480}, 175, 130, 80, 12, 11},
        {{320, 568}, 175, 130, 80, 12, 11},
        {{375, 667}, 185, 175, 80, 17, 11},
        {{414, 736}, 200, 200, 90, 17, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width) + "x" + std::to_string(c.size.height));
        kit::Screen::configureMain(c.size, c.size.width == 414 ? 3 : 2);
        // Built after the screen is configured, and anew for each size, so no metric is carried
        // over from the case before.
        auto me = XQMineViewController::init();
        auto host = kiv_test::HostWindow::open(me);
        settle();
        EXPECT_EQ(me->headerView()->frame().height(), c.header);
        EXPECT_EQ(me->userRecordView()->frame().height(), c.record);
        EXPECT_EQ(me->iconImageView()->frame().width(), c.icon);
        // A radius of half the width makes the icon round: 40 for an icon of 80, 45 for one of 90.
        EXPECT_EQ(me->iconImageView()->layer().cornerRadius(), c.icon / 2);
        EXPECT_EQ(me->nameLabel()->frame().minY() - me->iconImageView()->frame().maxY(), c.nameGap);
        EXPECT_EQ(me->introLabel()->font().pointSize(), c.introFont);
        // Three blocks share the width less 24: (375 - 24) / 3 = 117, and 130 at 414.
        EXPECT_EQ(me->imageBlockHeight, (c.size.width - 24) / 3);
        // Before any profile: the header's own texts.
        EXPECT_EQ(me->nameLabel()->text(), "用户名");
        EXPECT_EQ(me->introLabel()->text(), "个人简介");
        host.window->setHidden(true);
    }
    // The main screen is shared, so the last case's size would otherwise stay for the tests that
    // follow.
    kiv_test::restoreProgramScreen();
}

TEST_F(MeTabTest, TheGridShowsUpToEightTrendsAndCountsItsRows)
{
    auto me = XQMineViewController::init();
    auto host = kiv_test::HostWindow::open(me);
    settle();
    double b = me->imageBlockHeight;
    for (size_t n = 0; n <= 9; ++n) {
        SCOPED_TRACE("trends " + std::to_string(n));
        // The same screen is refilled with one trend more each time, so tiles hidden for a small
        // count must come back as the list grows. Starting at 0 also covers the empty list.
        me->fillTrends(pictureTrends(n));
        // Big picture i shows only if there is a trend for it: with n = 2 the first two are
        // visible and the other two hidden. From n = 4 on all four show.
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(me->bigImageViewArray()[i]->isHidden(), i >= n);
        // The button for more trends and the small tiles appear together with the fifth trend.
        // With exactly four, the big pictures are enough and both stay hidden.
        EXPECT_EQ(me->moreTrendsButton()->isHidden(), n < 5);
        for (const auto& tile : me->smallImageViewArray())
            EXPECT_EQ(tile->isHidden(), n < 5);
        EXPECT_FALSE(me->addTrendsButton()->isHidden());
        // Up to two trends take one row of b + 5, three or more take two, and the height then
        // stops growing even at 9. With b = 117 that is 122 for two trends and 244 for three;
        // adding 10, 15 and 49 puts the content 196 and 318 beyond userRecordAreaHeight.
        double rows = n < 3 ? b + 5 : 2 * (b + 5);
        EXPECT_DOUBLE_EQ(me->scrollView()->contentSize().height, me->userRecordAreaHeight + 10 + rows + 15 + 49);
    }
    // A clock-in without pictures shows its summary; one with pictures shows the picture.
    auto trends = pictureTrends(2);
    trends[0].isClockIn = 1;
    trends[0].images.clear();
    trends[1].isClockIn = 1;
    me->fillTrends(trends);
    // The summary is a view inside the big picture, found by its tag, so it has its own hidden
    // flag apart from the picture's.
    EXPECT_FALSE(me->bigImageViewArray()[0]->viewWithTag(XQMineViewController::clockInTextTag)->isHidden());
    EXPECT_TRUE(me->bigImageViewArray()[1]->viewWithTag(XQMineViewController::clockInTextTag)->isHidden());
    host.window->setHidden(true);
}

TEST_F(MeTabTest, HeaderFillShowsBioSexAndName)
{
    struct Case {
        std::string bio;
        int sex;
        std::string shownBio;
        std::string sexImage;
    };
    const Case cases[] = {
        {"", 1, "中Kiv未深，未写简介", "sex1"},
        {" ", 0, " ", "sex2"},
        {"跑鞋收藏", 2, "跑鞋收藏", "sex2"},
    };
    auto me = XQMineViewController::init();
    auto host = kiv_test::HostWindow::open(me);
    settle();
    for (const auto& c : cases) {
        ATUsersModel user;
        // A long name makes the label wide, so the icon's place next to it is tested where room is
        // short.
        user.userName = "一个很长很长的名字";
        user.idiograph = c.bio;
        user.sex = c.sex;
        me->fillUserInfo(user);
        EXPECT_EQ(me->introLabel()->text(), c.shownBio);
        EXPECT_EQ(me->sexImageView()->image(), kit::Image::namedIfExists(c.sexImage));
        // The sex icon follows the name.
        EXPECT_DOUBLE_EQ(me->sexImageView()->frame().minX(), me->nameLabel()->frame().maxX() + 4);
    }
    host.window->setHidden(true);
}

TEST_F(MeTabTest, TapsOpenTheMembersListsAndTheOtherScreens)
{
    launch();
    auto me = openMeTab();
    ASSERT_TRUE(me);
    auto header = me->userRecordView();
    // event is the version_2 value expected under "myHome"; left empty, the case checks only which
    // screen opens.
    struct Case {
        std::shared_ptr<kit::View> control;
        std::function<bool(const std::shared_ptr<kit::ViewController>&)> isShown;
        std::string event;
    };
    // Follow and fans open the same class of screen, so only their events tell the two taps apart.
    // The controls are fetched once and stay good for all cases, because each one returns to this
    // same me screen.
    std::vector<Case> cases = {
        {header->followButton(), [](auto top) { return std::dynamic_pointer_cast<XQFansListViewController>(top) != nullptr; }, "follow"},
        {header->fansButton(), [](auto top) { return std::dynamic_pointer_cast<XQFansListViewController>(top) != nullptr; }, "fans"},
        {header->goodsButton(), [](auto top) { return std::dynamic_pointer_cast<XQPersonalGoodsViewController>(top) != nullptr; }, "goods"},
        {header->forumButton(), [](auto top) { return std::dynamic_pointer_cast<XQPersonalForumViewController>(top) != nullptr; }, "forum"},
        {header->likeButton(), [](auto top) { return std::dynamic_pointer_cast<XQMergedFavViewController>(top) != nullptr; }, "favor"},
        {header->tagButton(), [](auto top) { return std::dynamic_pointer_cast<XQPersonalClockInViewController>(top) != nullptr; }, "myClockIn"},
        {me->settingButton(), [](auto top) { return std::dynamic_pointer_cast<XQSettingViewController>(top) != nullptr; }, "setting"},
        {me->coinButton(), [](auto top) { return std::dynamic_pointer_cast<XQRechargeViewController>(top) != nullptr; }, ""},
        {me->reportButton(), [](auto top) { return std::dynamic_pointer_cast<XQLiveReportListViewController>(top) != nullptr; }, ""},
        {me->nameLabel(), [](auto top) { return std::dynamic_pointer_cast<XQUserInfoViewController>(top) != nullptr; }, "detail"},
        {header->trendsButton(), [](auto top) { return std::dynamic_pointer_cast<XQThredsListViewController>(top) != nullptr; }, ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.event);
        auto before = events().size();
        ASSERT_TRUE(kiv_test::tapView(c.control));
        settle();
        EXPECT_TRUE(c.isShown(topOfMe()));
        if (!c.event.empty()) {
            auto after = events();
            ASSERT_GT(after.size(), before);
            // The follows list records its rows as it shows them; the tap's event comes before.
            const kiv_test::Event tapped{"myHome", R"({"version_2":")" + c.event + R"("})"};
            // The search starts at the count taken before the tap, so an equal event from earlier
            // cannot satisfy it.
            EXPECT_NE(std::find(after.begin() + static_cast<long>(before), after.end(), tapped), after.end());
        }
        back();
        // The next case taps a control on the me screen, so the test stops here if that screen is
        // not on top again.
        ASSERT_EQ(topOfMe(), me);
    }
}

TEST_F(MeTabTest, APictureOpensItsTrendAndPublishingGoesToTheTrendsTab)
{
    launch();
    auto me = openMeTab();
    ASSERT_TRUE(me);
    auto trends = KQUserManager::sharedInstance().getMyTrends();
    // Both the trends and the list inside them may be missing, and either would make the size
    // below unreadable.
    ASSERT_TRUE(trends && trends->list());
    // The sandbox decides how many trends there are, so with fewer than four the remaining
    // pictures must be hidden and are not tapped.
    size_t n = trends->list()->size();
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE("picture " + std::to_string(i));
        if (i >= n) {
            EXPECT_TRUE(me->bigImageViewArray()[i]->isHidden());
            continue;
        }
        ASSERT_TRUE(kiv_test::tapView(me->bigImageViewArray()[i]));
        settle();
        // Checked apart from the type, so a tap that opened nothing is reported as such.
        EXPECT_NE(topOfMe(), me);
        EXPECT_TRUE(std::dynamic_pointer_cast<XQTrendsDetailViewController>(topOfMe()));
        back();
    }
    // Counted just before posting, so the wait at the end can only be met by a new request and not
    // by those from opening the tab.
    auto asked = requestParams("/users/my").size();
    // Posts the publish notification directly instead of going through the publishing screen. The
    // program has to answer it by selecting the first tab and asking for the profile again.
    kit::NotificationCenter::defaultCenter().post("kNotificationPublishTaped");
    settle();
    EXPECT_EQ(delegate_->tabbarController()->selectedIndex(), 0u);
    EXPECT_TRUE(waitFor([&] { return requestParams("/users/my").size() > asked; }));
}

TEST_F(MeTabTest, SettingsTapHidesTheUpdateDotForThisVersion)
{
    launch();
    auto me = openMeTab();
    ASSERT_TRUE(me);
    // The dot has to exist before the tap, or the last check would have no view to ask.
    ASSERT_TRUE(me->updateDot());
    ASSERT_TRUE(kiv_test::tapView(me->settingButton()));
    settle();
    // The settings screen may be on top by now, but the test still holds the me screen and can
    // read its dot.
    EXPECT_TRUE(me->updateDot()->isHidden());
}

TEST_F(MeTabTest, Screenshots)
{
    launch();
    // Opening the real tab first gets the profile answered into the user manager, so the fresh
    // screens built below have a member to draw.
    auto me = openMeTab();
    ASSERT_TRUE(me);
    kiv_test::forEachScreenWidth([&](double width) {
        // Builds a new screen for each width in place of the running tab's, so its metrics are
        // worked out for that width.
        auto tab = XQMineViewController::init();
        auto host = kiv_test::HostWindow::open(tab);
        settle();
        // Pictures load apart from the layout; waiting for them and settling once more keeps empty
        // tiles out of the image.
        kiv_test::letPicturesArrive(host.window);
        settle();
        EXPECT_TRUE(kit::testing::screenshot(host.window, shot("me-tab", width)));
        host.window->setHidden(true);
    });
}

} // namespace
