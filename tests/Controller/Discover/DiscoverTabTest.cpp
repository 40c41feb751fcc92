// The discover tab in the running program: reached by its tab, filled from "/notice/list", its
// entrances and rooms, and the member's clock-in grid kept per member across restarts.
#include <cmath>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "Controller/Live/XQLiveRoomTempViewController.h"
#include "tests/support/AppFixture.h"
#include "tests/support/ScreenDriver.h"

#include "Controller/Discover/XQDiscoverViewController.h"
#include "api/AppSettings.h"
#include "core/AppDelegate.h"
#include "core/RZAutoCodingWarp.h"
#include "core/XQStandInScreen.h"
#include "kit/base/Clock.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/UserDefaults.h"
#include "kit/testing/Finder.h"
#include "kit/testing/Screenshot.h"
#include "kit/ui/Application.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TabBarController.h"
#include "kit/base/Reflection.h"
#include "ui/XQViewController.h"
#include "sandbox/Server.h"
#include "shell/KivAppDelegate.h"
#include "shell/XQStandInScreens.h"
#include "ui/XQTabBarViewController.h"

namespace {

constexpr int64_t kMember = 10001;

class DiscoverTabTest : public kiv_test::AppTest {
protected:
    const char* homeTag() const override { return "discover"; }
    void TearDown() override
    {
        kit::Screen::configureMain(kit::Screen::Preset::standard);
        AppTest::TearDown();
    }
    void releaseScreens() override { delegate_.reset(); }

    void launch(int64_t userId = kMember)
    {
        sandbox();
        login(userId);
        kit::UserDefaults::standard().setString(AppSettings::shared().appVersion(), "lastLoadVersion");
        delegate_ = std::static_pointer_cast<KivAppDelegate>(makeAppDelegate());
        kit::Application::sharedApplication().setDelegate(delegate_);
        kit::Application::sharedApplication().launch({});
        ASSERT_TRUE(waitFor([&] { return !delegate_->isRequestInit(); }));
        advance(3.5);
        settle();
    }

    std::shared_ptr<kit::NavigationController> discoverNavigation()
    {
        auto tabs = delegate_->tabbarController()->viewControllers();
        return tabs.size() > 1 ? std::dynamic_pointer_cast<kit::NavigationController>(tabs[1]) : nullptr;
    }

    // The tab shown by a tap on "发现", its notice answer in.
    std::shared_ptr<XQDiscoverViewController> openDiscoverTab()
    {
        size_t before = sandbox_->requestLog("/notice/list").size();
        auto bar = delegate_->tabbarController()->tabBar();
        bar->window()->layoutIfNeeded();
        EXPECT_TRUE(kit::testing::tap(kit::testing::findViewByText(bar, "发现")));
        settle();
        auto nav = discoverNavigation();
        auto screen = nav ? std::dynamic_pointer_cast<XQDiscoverViewController>(nav->viewControllers().front()) : nullptr;
        EXPECT_TRUE(screen);
        EXPECT_TRUE(waitFor([&] { return sandbox_->requestLog("/notice/list").size() > before; }));
        // The answer is in once the rooms are.
        EXPECT_TRUE(waitFor([&] {
            runUntilIdle();
            return screen && screen->rooms().has_value();
        }));
        waitForAnswers();
        return screen;
    }

    void waitForAnswers()
    {
        for (int i = 0; i < 5; ++i) {
            runUntilIdle();
            advance(0.1);
        }
        settle();
    }

    std::vector<int32_t> gridIds(const std::shared_ptr<XQDiscoverViewController>& screen)
    {
        std::vector<int32_t> ids;
        for (const auto& model : screen->clockInSource())
            ids.push_back(model.clockInId);
        return ids;
    }

    std::shared_ptr<kit::CollectionViewCell> cellAt(const std::shared_ptr<XQDiscoverViewController>& screen,
                                                    int64_t section, int64_t row)
    {
        auto grid = screen->collectionView();
        grid->scrollToItemAtIndexPath(kit::IndexPath::forItem(row, section),
                                      kit::CollectionViewScrollPosition::centeredVertically, false);
        grid->layoutIfNeeded();
        return grid->cellForItemAtIndexPath(kit::IndexPath::forItem(row, section));
    }

    std::shared_ptr<kit::ViewController> topOfDiscover() { return discoverNavigation()->topViewController(); }

    void backToRoot()
    {
        discoverNavigation()->popToRootViewControllerAnimated(false);
        settle();
    }

    std::vector<std::string> eventsNamed(const std::string& name)
    {
        std::vector<std::string> out;
        for (const auto& e : events())
            if (e.name == name)
                out.push_back(e.attributes);
        return out;
    }

    std::shared_ptr<KivAppDelegate> delegate_;
};

TEST_F(DiscoverTabTest, TheTabShowsTheRealScreenFilledFromTheNoticeAnswer)
{
    launch();
    auto screen = openDiscoverTab();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "发现");
    EXPECT_EQ(delegate_->msgRootController(), screen);
    auto sent = requestParams("/notice/list");
    ASSERT_FALSE(sent.empty());
    std::string token = XQDeviceToken::sharedInstance().token();
    EXPECT_EQ(kit::json::text(sent.back(), "iosPushToken"), token);
    EXPECT_EQ(kit::json::text(sent.back(), "pushToken"), token);

    // The counters: the release and identify totals; notices and replies only, chats never.
    auto one = std::dynamic_pointer_cast<XQDiscoverOneCell>(cellAt(screen, 1, 0));
    ASSERT_TRUE(one);
    EXPECT_NE(one->sellNumLabel()->text().find(" 人开启提醒"), std::string::npos);
    EXPECT_NE(one->identifyNumLabel()->text().find(" 人已鉴定装备"), std::string::npos);
    auto two = std::dynamic_pointer_cast<XQDiscoverTwoCell>(cellAt(screen, 2, 0));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->chatButton()->unreadNumLabel()->text(), "");
    // The first answer is adopted as the member's grid; only live rooms come.
    EXPECT_FALSE(screen->clockInSource().empty());
    ASSERT_TRUE(screen->rooms());
    for (const auto& room : *screen->rooms())
        EXPECT_EQ(room.status, 1);
    auto header = screen->clockInHeaderView();
    ASSERT_TRUE(header);
    EXPECT_NE(header->totalLabel()->text().find(" 人今天记录了自己的状态"), std::string::npos);
    EXPECT_EQ(header->todayLabel()->text().rfind("今天我记录了 ", 0), 0u);
    kit::testing::screenshot(delegate_->window(), std::string(DISCOVER_SHOTS_DIR) + "/discover.png");
}

TEST_F(DiscoverTabTest, SizesFollowTheScreenWidth)
{
    launch();
    auto screen = openDiscoverTab();
    ASSERT_TRUE(screen);
    struct Case {
        double piece, cellHeight, subButton;
    };
    std::vector<Case> expected{{95, 162.714, 106.667}, {113, 180, 125}, {126, 192.257, 138}};
    size_t i = 0;
    kiv_test::forEachScreenWidth([&](double width) {
        auto grid = screen->collectionView();
        auto piece = screen->sizeForItemAtIndexPath(*grid, kit::IndexPath::forItem(0, 3));
        ASSERT_TRUE(piece);
        EXPECT_EQ(piece->width, expected[i].piece);
        EXPECT_EQ(piece->height, 100);
        EXPECT_NEAR(XQLiveEnterCell::cellHeight(), expected[i].cellHeight, 0.001);
        auto two = XQDiscoverTwoCell::create("t", {});
        two->setFrame({0, 0, width, 45});
        two->layoutIfNeeded();
        EXPECT_NEAR(two->notifyButton()->frame().width(), expected[i].subButton, 0.001);
        auto one = XQDiscoverOneCell::create("o", nullptr);
        EXPECT_EQ(one->containerWidth(), width / 2);
        ++i;
    });
}

TEST_F(DiscoverTabTest, EntrancesRecordAndOpenTheirScreens)
{
    launch();
    auto screen = openDiscoverTab();
    ASSERT_TRUE(screen);
    struct Case {
        int64_t section;
        std::string value;
        std::string screen;
        int page;
    };
    const std::vector<Case> cases{
        {1, "calendar", "XQSellCalendarController", -1}, {1, "identify", "XQIdentifyHomeController", -1},
        {2, "notice", "XQMessageViewController", 0},     {2, "favNotice", "XQMessageViewController", 1},
        {2, "message", "XQMessageViewController", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        std::shared_ptr<kit::View> target;
        if (c.section == 1) {
            auto one = std::dynamic_pointer_cast<XQDiscoverOneCell>(cellAt(screen, 1, 0));
            ASSERT_TRUE(one);
            target = c.value == "calendar" ? one->sellView() : one->identifyView();
        } else {
            auto two = std::dynamic_pointer_cast<XQDiscoverTwoCell>(cellAt(screen, 2, 0));
            ASSERT_TRUE(two);
            target = c.page == 0 ? two->notifyButton() : c.page == 1 ? two->interactButton() : two->chatButton();
        }
        size_t before = eventsNamed("discoveryHome").size();
        ASSERT_TRUE(kiv_test::tapView(target));
        settle();
        auto events = eventsNamed("discoveryHome");
        ASSERT_EQ(events.size(), before + 1);
        EXPECT_NE(events.back().find(c.value), std::string::npos);
        auto top = topOfDiscover();
        ASSERT_NE(top, screen);
        if (auto standIn = std::dynamic_pointer_cast<XQStandInScreen>(top)) {
            EXPECT_EQ(standIn->standInName(), c.screen);
        } else {
            auto shown = std::dynamic_pointer_cast<XQViewController>(top);
            ASSERT_TRUE(shown);
            EXPECT_EQ(shown->className(), c.screen);
        }
        if (auto centre = std::dynamic_pointer_cast<XQMessageViewController>(top))
            EXPECT_EQ(centre->selectedPage, c.page);
        backToRoot();
    }
}

TEST_F(DiscoverTabTest, ARoomTapPushesTheRoomThenRecords)
{
    launch();
    auto screen = openDiscoverTab();
    ASSERT_TRUE(screen);
    auto cell = std::dynamic_pointer_cast<XQLiveEnterCell>(cellAt(screen, 0, 0));
    ASSERT_TRUE(cell);
    ASSERT_FALSE(cell->roomViewArr().empty());
    ASSERT_TRUE(kiv_test::tapView(cell->roomViewArr()[0]));
    settle();
    // The loading screen is pushed first (the room it opens, if its answer came, lies above it).
    auto stack = discoverNavigation()->viewControllers();
    ASSERT_GE(stack.size(), 2u);
    auto loading = std::dynamic_pointer_cast<XQLiveRoomTempViewController>(stack[1]);
    ASSERT_TRUE(loading);
    EXPECT_EQ(loading->roomId(), cell->rooms()[0].roomId);
    auto live = eventsNamed("live");
    ASSERT_EQ(live.size(), 1u);
    EXPECT_NE(live[0].find("enterRoom" + cell->rooms()[0].kol.userInfo.userName), std::string::npos);
    backToRoot();
    ASSERT_TRUE(kiv_test::tapView(cell->applyButton()));
    settle();
    auto top = std::dynamic_pointer_cast<XQStandInScreen>(topOfDiscover());
    ASSERT_TRUE(top);
    EXPECT_EQ(top->standInName(), "XQKolApplyViewController");
}

TEST_F(DiscoverTabTest, TheGridIsReorderedDeletedAndKeptPerMemberAcrossRestarts)
{
    launch();
    auto screen = openDiscoverTab();
    ASSERT_TRUE(screen);
    auto ids = gridIds(screen);
    ASSERT_GE(ids.size(), 3u);
    auto grid = screen->collectionView();
    // A drag of the first piece to the third place, saved at once.
    screen->moveItemAtIndexPath(*grid, kit::IndexPath::forItem(0, 3), kit::IndexPath::forItem(2, 3));
    std::vector<int32_t> moved = ids;
    std::rotate(moved.begin(), moved.begin() + 1, moved.begin() + 3);
    EXPECT_EQ(gridIds(screen), moved);
    // Drops on the add piece or another section are refused.
    EXPECT_FALSE(screen->canMoveAtTargetIndexPath(kit::IndexPath::forItem(static_cast<int64_t>(ids.size()), 3)));
    EXPECT_FALSE(screen->canMoveAtTargetIndexPath(kit::IndexPath::forItem(0, 2)));

    // The delete button of the first piece, shown by editing, removes it.
    auto piece = std::dynamic_pointer_cast<XQClockInPieceCell>(cellAt(screen, 3, 0));
    ASSERT_TRUE(piece);
    piece->deleteModel(true, false);
    ASSERT_TRUE(kiv_test::tapView(piece->deleteButton()));
    settle();
    std::vector<int32_t> left(moved.begin() + 1, moved.end());
    EXPECT_EQ(gridIds(screen), left);
    EXPECT_EQ(eventsNamed("clockIn").size(), 1u);

    // A new screen of the same member reads the same grid (the server list is not adopted again).
    RZAutoCodingWarp::dropMemoryTier();
    auto again = XQDiscoverViewController::init();
    EXPECT_EQ(gridIds(again), left);
    // Another member on the device starts with an empty grid.
    login(10002);
    auto other = XQDiscoverViewController::init();
    EXPECT_TRUE(other->clockInSource().empty());
}

TEST_F(DiscoverTabTest, AddedClockInsAreMarkedUntilTheLocalDateChanges)
{
    launch();
    auto screen = openDiscoverTab();
    ASSERT_TRUE(screen);
    auto ids = gridIds(screen);
    ASSERT_FALSE(ids.empty());
    auto first = screen->clockInSource().front();
    auto& centre = kit::NotificationCenter::defaultCenter();
    // Not a clock-in record: ignored.
    centre.post("kNotificationClockInAdd", nullptr, kit::Json::object());
    EXPECT_EQ(gridIds(screen), ids);
    // A clock-in already in the grid is marked; a new one is appended.
    centre.post("kNotificationClockInAdd", nullptr, {{"clockInModel", kit::reflect::archive(first)}});
    EXPECT_EQ(gridIds(screen), ids);
    EXPECT_TRUE(screen->isClocked(first));
    ATClockInModel added;
    added.clockInId = 99123;
    added.title = "新版块";
    centre.post("kNotificationClockInAdd", nullptr,
                {{"clockInModel", kit::reflect::archive(added)}, {"clocked", false}});
    EXPECT_EQ(gridIds(screen).back(), 99123);
    EXPECT_FALSE(screen->isClocked(added));

    // The same day keeps the mark; the next day, and the same day of the next month, clear it.
    screen->updateClockDate();
    EXPECT_TRUE(screen->isClocked(first));
    kit::Clock::advance(24 * 3600);
    screen->updateClockDate();
    EXPECT_FALSE(screen->isClocked(first));
    centre.post("kNotificationClockInAdd", nullptr, {{"clockInModel", kit::reflect::archive(first)}});
    kit::Clock::advance(31 * 24 * 3600);
    RZAutoCodingWarp::dropMemoryTier();
    auto restarted = XQDiscoverViewController::init();
    restarted->updateClockDate();
    EXPECT_FALSE(restarted->isClocked(first));
}

TEST_F(DiscoverTabTest, ARefusedNoticeAnswerChangesNothing)
{
    launch();
    auto screen = openDiscoverTab();
    ASSERT_TRUE(screen);
    auto ids = gridIds(screen);
    auto rooms = screen->rooms();
    ASSERT_TRUE(rooms);
    sandbox_->server().setFault("/notice/list", sandbox::Fault{.kind = sandbox::Fault::Kind::http500});
    size_t before = sandbox_->requestLog("/notice/list").size();
    screen->requestMessage();
    ASSERT_TRUE(waitFor([&] { return sandbox_->requestLog("/notice/list").size() > before; }));
    waitForAnswers();
    EXPECT_EQ(gridIds(screen), ids);
    ASSERT_TRUE(screen->rooms());
    EXPECT_EQ(screen->rooms()->size(), rooms->size());
}

} // namespace

namespace {

TEST_F(DiscoverTabTest, APieceOpensItsClockInAndTheAddPieceTheWholeList)
{
    launch();
    auto screen = openDiscoverTab();
    ASSERT_TRUE(screen);
    auto count = static_cast<int64_t>(screen->clockInSource().size());
    ASSERT_GE(count, 1);
    // kit's collection view hands item taps to the screen through userSelectItemAtIndexPath.
    auto grid = screen->collectionView();
    grid->userSelectItemAtIndexPath(kit::IndexPath::forItem(0, 3));
    settle();
    auto page = std::dynamic_pointer_cast<XQViewController>(topOfDiscover());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->className(), "XQClockInMainViewController");
    backToRoot();
    grid->userSelectItemAtIndexPath(kit::IndexPath::forItem(count, 3));
    settle();
    page = std::dynamic_pointer_cast<XQViewController>(topOfDiscover());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->className(), "XQClockInListViewController");
    EXPECT_EQ(eventsNamed("clockIn"),
              (std::vector<std::string>{R"({"version_2":"discover"})", R"({"version_2":"enterAll"})"}));
}

} // namespace
