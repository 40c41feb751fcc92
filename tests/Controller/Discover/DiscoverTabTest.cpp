// The discover tab in the running program: reached by its tab, filled from "/notice/list", its
// entrances and rooms, and the member's clock-in grid kept per member across restarts.
#include "tests/Controller/Discover/DiscoverFixture.h"

#include "Controller/Live/XQKolApplyViewController.h"
#include "Controller/Live/XQLiveRoomTempViewController.h"
#include "tests/support/AppFixture.h"
#include "tests/support/ScreenDriver.h"

#include "Controller/Account/XQLoginRecommendViewController.h"
#include "Controller/Base/XQDotService.h"
#include "Controller/Discover/XQDiscoverViewController.h"
#include "View/ClockIn/XQClockInMainPageHeaderView.h"
#include "Controller/MessageCenter/XQMessageViewController.h"
#include "api/AppSettings.h"
#include "core/AppDelegate.h"
#include "core/RZAutoCodingWarp.h"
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
#include "ui/XQTabBarViewController.h"
#include "kit/net/ImageCache.h"
#include "kit/net/ImageLoader.h"

namespace {

using discover_test::kMember;
class DiscoverTabTest : public discover_test::DiscoverTest {};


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
    kiv_test::letPicturesArrive(delegate_->window());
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
        auto shown = std::dynamic_pointer_cast<XQViewController>(top);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->className(), c.screen);
        if (auto centre = std::dynamic_pointer_cast<XQMessageViewController>(top))
            EXPECT_EQ(centre->shownPage(), c.page);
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
    EXPECT_TRUE(std::dynamic_pointer_cast<XQKolApplyViewController>(topOfDiscover()));
}

TEST_F(DiscoverTabTest, TheGridIsReorderedDeletedAndKeptPerMemberAcrossRestarts)
{
    launch();
    auto screen = openDiscoverTab();
    ASSERT_TRUE(screen);
    auto ids = gridIds(screen);
    ASSERT_GE(ids.size(), 3u);
    auto count = static_cast<int64_t>(ids.size());
    auto window = delegate_->window();
    // A press held on the first piece lifts it; dragged over the third place it lands there, saved.
    auto from = centreOf(screen, 3, 0);
    auto to = centreOf(screen, 3, 2);
    {
        kit::testing::Finger finger(window, from);
        advance(0.4);
        EXPECT_TRUE(screen->editMode());
        for (int i = 1; i <= 8; ++i)
            finger.moveTo({from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8});
        finger.lift();
    }
    settle();
    std::vector<int32_t> moved = ids;
    std::rotate(moved.begin(), moved.begin() + 1, moved.begin() + 3);
    EXPECT_EQ(gridIds(screen), moved);
    EXPECT_EQ(eventsNamed("clockIn"), (std::vector<std::string>{R"({"version_2":"reorder"})"}));
    // Dragged onto the add piece or up into the entrances, a piece stays where it was.
    auto dragBetween = [&](kit::Point start, kit::Point target) {
        kit::testing::Finger finger(window, start);
        advance(0.4);
        for (int i = 1; i <= 8; ++i)
            finger.moveTo({start.x + (target.x - start.x) * i / 8, start.y + (target.y - start.y) * i / 8});
        finger.lift();
        settle();
    };
    auto addPiece = centreOf(screen, 3, count);
    dragBetween(visibleCentreOf(screen, 3, count - 1), addPiece);
    EXPECT_EQ(gridIds(screen), moved);
    auto entrance = centreOf(screen, 2, 0);
    dragBetween(visibleCentreOf(screen, 3, 1), entrance);
    EXPECT_EQ(gridIds(screen), moved);
    EXPECT_EQ(eventsNamed("clockIn").size(), 1u);

    // The pressed piece shows its delete button, which removes it (reminder cancelled, saved).
    auto& reminders = XQLocalNotiManager::shareInstance();
    const std::string firstId = std::to_string(moved[0]);
    reminders.addClockInNoti(screen->clockInSource().front(), kit::Clock::now() + 3600);
    ASSERT_TRUE(reminders.doesExistLocalNoti(XQLocalNotiManager::LocalNoti::clockIn, firstId));
    auto piece = std::dynamic_pointer_cast<XQClockInPieceCell>(cellAt(screen, 3, 0));
    ASSERT_TRUE(piece);
    ASSERT_TRUE(kit::testing::longPress(piece, 0.5));
    settle();
    EXPECT_TRUE(piece->deleteDisplay());
    ASSERT_TRUE(kiv_test::tapView(piece->deleteButton()));
    settle();
    std::vector<int32_t> left(moved.begin() + 1, moved.end());
    EXPECT_EQ(gridIds(screen), left);
    EXPECT_EQ(eventsNamed("clockIn").back(), R"({"version_2":"delDiscover"})");
    EXPECT_FALSE(reminders.doesExistLocalNoti(XQLocalNotiManager::LocalNoti::clockIn, firstId));

    // A new screen of the same member reads the same grid (the server list is not adopted again).
    RZAutoCodingWarp::dropMemoryTier();
    auto again = XQDiscoverViewController::init();
    EXPECT_EQ(gridIds(again), left);
    // Another member on the device starts with no grid.
    login(10002);
    auto other = XQDiscoverViewController::init();
    EXPECT_TRUE(other->clockInSource().empty());
}

TEST_F(DiscoverTabTest, LongPressesAndTapsOnTheGrid)
{
    launch();
    auto screen = openDiscoverTab();
    ASSERT_TRUE(screen);
    auto count = static_cast<int64_t>(screen->clockInSource().size());
    ASSERT_GE(count, 2);
    auto pieceAt = [&](int64_t row) { return std::dynamic_pointer_cast<XQClockInPieceCell>(cellAt(screen, 3, row)); };
    // Held on the add piece or an entrance: no delete button, no edit mode.
    for (auto [section, row] : {std::pair<int64_t, int64_t>{3, count}, {1, 0}, {0, 0}}) {
        ASSERT_TRUE(kit::testing::longPress(cellAt(screen, section, row), 0.5));
        settle();
        EXPECT_FALSE(screen->editMode()) << section;
        EXPECT_FALSE(pieceAt(0)->deleteDisplay());
    }
    ASSERT_TRUE(kiv_test::tapView(cellAt(screen, 1, 0)));
    settle();
    EXPECT_EQ(topOfDiscover(), screen);
    // Held on a piece: its button shows; holding another hides the first.
    ASSERT_TRUE(kit::testing::longPress(pieceAt(0), 0.5));
    settle();
    EXPECT_TRUE(screen->editMode());
    EXPECT_TRUE(pieceAt(0)->deleteDisplay());
    ASSERT_TRUE(kit::testing::longPress(pieceAt(1), 0.5));
    settle();
    EXPECT_FALSE(pieceAt(0)->deleteDisplay());
    EXPECT_TRUE(pieceAt(1)->deleteDisplay());
    // Leaving hides the buttons but keeps edit mode: the first tap back only ends it.
    ASSERT_TRUE(kiv_test::tapView(kiv_test::backItemView(discoverNavigation())));
    settle();
    backToRoot();
    EXPECT_FALSE(pieceAt(1)->deleteDisplay());
    EXPECT_TRUE(screen->editMode());
    ASSERT_TRUE(kiv_test::tapView(pieceAt(0)));
    settle();
    EXPECT_FALSE(screen->editMode());
    EXPECT_EQ(topOfDiscover(), screen);
    EXPECT_TRUE(eventsNamed("clockIn").empty());

    // Out of edit mode a piece opens its clock-in, the add piece the list of all.
    ASSERT_TRUE(kiv_test::tapView(pieceAt(0)));
    settle();
    auto page = std::dynamic_pointer_cast<XQViewController>(topOfDiscover());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->className(), "XQClockInMainViewController");
    backToRoot();
    ASSERT_TRUE(kiv_test::tapView(cellAt(screen, 3, count)));
    settle();
    page = std::dynamic_pointer_cast<XQViewController>(topOfDiscover());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->className(), "XQClockInListViewController");
    EXPECT_EQ(eventsNamed("clockIn"),
              (std::vector<std::string>{R"({"version_2":"discover"})", R"({"version_2":"enterAll"})"}));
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
    // The clock-in page's header says so when a member checks in: the grid hears it.
    ATClockInModel checkedIn;
    checkedIn.clockInId = 99124;
    checkedIn.title = "今日打卡";
    auto header = XQClockInMainPageHeaderView::initWithClockIn(checkedIn, true);
    EXPECT_EQ(gridIds(screen).back(), 99124);
    EXPECT_TRUE(screen->isClocked(checkedIn));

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

TEST_F(DiscoverTabTest, ARefusedOrLostNoticeAnswerChangesNothing)
{
    launch();
    auto screen = openDiscoverTab();
    ASSERT_TRUE(screen);
    auto ids = gridIds(screen);
    auto rooms = screen->rooms();
    ASSERT_TRUE(rooms);
    // Refused, cut, broken, and held past the request client's time-out.
    auto held = std::make_shared<sandbox::Gate>();
    for (const auto& fault : {sandbox::Fault{.kind = sandbox::Fault::Kind::http500},
                              sandbox::Fault{.kind = sandbox::Fault::Kind::drop},
                              sandbox::Fault{.kind = sandbox::Fault::Kind::malformedJson},
                              sandbox::Fault{.gate = held}}) {
        SCOPED_TRACE(fault.gate ? 99 : static_cast<int>(fault.kind));
        sandbox_->server().setFault("/notice/list", fault);
        size_t before = sandbox_->requestLog("/notice/list").size();
        screen->requestMessage();
        if (fault.gate) {
            ASSERT_TRUE(waitFor([&] {
                runUntilIdle();
                return held->held() == 1;
            }));
            advance(11); // the request gives up after 10 s
        } else {
            ASSERT_TRUE(waitFor([&] { return sandbox_->requestLog("/notice/list").size() > before; }));
        }
        waitForAnswers();
        EXPECT_EQ(gridIds(screen), ids);
        ASSERT_TRUE(screen->rooms());
        EXPECT_EQ(screen->rooms()->size(), rooms->size());
    }
    sandbox_->server().clearFaults();
    held->open();
}

// The entrances clear their dots when tapped (the chat entrance also keeps its parent dot from
// lighting while the centre shows it), and the centre's list page has asked for its first page
// when the centre is pushed.
TEST_F(DiscoverTabTest, EntrancesClearTheirDotsAndTheCentreAsksItsPageBeforeThePush)
{
    launch();
    auto screen = openDiscoverTab();
    ASSERT_TRUE(screen);
    auto one = std::dynamic_pointer_cast<XQDiscoverOneCell>(cellAt(screen, 1, 0));
    auto two = std::dynamic_pointer_cast<XQDiscoverTwoCell>(cellAt(screen, 2, 0));
    ASSERT_TRUE(one && two);
    struct Case {
        const char* name;
        std::shared_ptr<kit::View> target, dot;
        bool lit; // the sample counts light it
        int page;
    };
    const std::vector<Case> cases{{"identify", one->identifyView(), one->identifyRedDot(), true, -1},
                                  {"notice", two->notifyButton(), two->dots().notify, true, 0},
                                  {"interact", two->interactButton(), two->dots().interact, true, 1},
                                  {"chat", two->chatButton(), two->dots().chat, false, 2}};
    auto& dots = XQDotService::sharedInstance();
    const std::string chatParent = std::string(XQLeanCloudKey) + XQChatInnerDotKey;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // New notices of every kind, and the application back in front: the answer's higher counts
        // light the dots.
        sandbox_->server().store().update("notice_read", [](kit::Json& d) { d = kit::Json::object(); });
        sandbox_->server().store().update("notice", [](kit::Json& d) {
            for (auto& [key, count] : d["counts"].items())
                count = count.get<int64_t>() + 10;
        });
        size_t before = sandbox_->requestLog("/notice/list").size();
        kit::NotificationCenter::defaultCenter().post(kit::kApplicationDidBecomeActiveNotification);
        ASSERT_TRUE(waitFor([&] { return sandbox_->requestLog("/notice/list").size() > before; }));
        waitForAnswers();
        if (c.lit)
            ASSERT_FALSE(c.dot->isHidden());
        dots.focusParentDot({chatParent}, false);
        ASSERT_TRUE(kiv_test::tapView(c.target));
        // At once, before the pushed screen starts to show.
        EXPECT_TRUE(c.dot->isHidden());
        EXPECT_EQ(dots.commKeyFocusDict()[chatParent], c.page == 2);
        auto centre = std::dynamic_pointer_cast<XQMessageViewController>(topOfDiscover());
        // The centre is pushed but has not started to show: a list page whose view is in was made
        // to appear, and so to ask for its first page, by the opener.
        if (c.page == 0) {
            ASSERT_TRUE(centre);
            EXPECT_TRUE(centre->noticeController()->isViewLoaded());
        } else if (c.page == 1) {
            ASSERT_TRUE(centre);
            EXPECT_TRUE(centre->replyController()->isViewLoaded());
        } else if (c.page == 2) {
            ASSERT_TRUE(centre);
        }
        settle();
        if (centre)
            EXPECT_EQ(centre->shownPage(), c.page);
        backToRoot();
    }
}

// A device whose push registration never answered sends the empty text for both token parameters,
// on appearing and on becoming active.
TEST_F(DiscoverTabTest, WithoutAPushTokenBothParametersAreEmpty)
{
    launch();
    ASSERT_TRUE(openDiscoverTab());
    XQDeviceToken::resetForTesting();
    auto bar = delegate_->tabbarController()->tabBar();
    struct Case {
        const char* name;
        std::function<void()> trigger;
    };
    for (const Case& c : {Case{"appearing",
                               [&] {
                                   ASSERT_TRUE(kit::testing::tap(kit::testing::findViewByText(bar, "我")));
                                   settle();
                                   ASSERT_TRUE(kit::testing::tap(kit::testing::findViewByText(bar, "发现")));
                               }},
                          Case{"becoming active", [] {
                                   kit::NotificationCenter::defaultCenter().post(
                                       kit::kApplicationDidBecomeActiveNotification);
                               }}}) {
        SCOPED_TRACE(c.name);
        size_t before = sandbox_->requestLog("/notice/list").size();
        c.trigger();
        ASSERT_TRUE(waitFor([&] { return sandbox_->requestLog("/notice/list").size() > before; }));
        auto sent = requestParams("/notice/list").back();
        EXPECT_EQ(kit::json::text(sent, "iosPushToken"), "");
        EXPECT_EQ(kit::json::text(sent, "pushToken"), "");
        waitForAnswers();
    }
}

// Clock-ins picked on the registration recommendations join the grid at the next answer, after the
// server's list, not clocked in; the waiting list is then empty.
TEST_F(DiscoverTabTest, ClockInsPickedAtRegistrationJoinTheGridUnmarkedAtTheNextAnswer)
{
    launch();
    auto screen = openDiscoverTab();
    ASSERT_TRUE(screen);
    auto ids = gridIds(screen);
    ASSERT_FALSE(ids.empty());
    auto first = screen->clockInSource().front();
    kit::NotificationCenter::defaultCenter().post("kNotificationClockInAdd", nullptr,
                                                  {{"clockInModel", kit::reflect::archive(first)}});
    ASSERT_TRUE(screen->isClocked(first));
    ATClockInModel picked;
    picked.clockInId = 99200;
    picked.title = "新人打卡";
    XQLoginRecommendViewController::clockInTmpArray() = {first, picked};
    size_t before = sandbox_->requestLog("/notice/list").size();
    kit::NotificationCenter::defaultCenter().post(kit::kApplicationDidBecomeActiveNotification);
    ASSERT_TRUE(waitFor([&] { return sandbox_->requestLog("/notice/list").size() > before; }));
    waitForAnswers();
    auto expected = ids;
    expected.push_back(99200);
    EXPECT_EQ(gridIds(screen), expected);
    EXPECT_FALSE(screen->isClocked(first));
    EXPECT_FALSE(screen->isClocked(picked));
    EXPECT_TRUE(XQLoginRecommendViewController::clockInTmpArray().empty());
    // The new piece is on the grid, before the add piece.
    auto piece = std::dynamic_pointer_cast<XQClockInPieceCell>(cellAt(screen, 3, static_cast<int64_t>(ids.size())));
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->titleLabel()->text(), "新人打卡");
    EXPECT_FALSE(piece->cornerLabelImageView()->isHidden());
}

// Watcher counts as they come, none grouped; a room without host data records "enterRoom" alone.
TEST_F(DiscoverTabTest, RoomsShowTheirWatchersAndARoomWithoutHostRecordsTheEntryAlone)
{
    launch();
    sandbox_->server().store().update("room", [](kit::Json& doc) {
        for (auto& room : doc["rooms"]) {
            if (room["roomId"] == 9001)
                room["online"] = 0;
            if (room["roomId"] == 9002) {
                room["online"] = 12345;
                room.erase("kol");
            }
        }
    });
    auto screen = openDiscoverTab();
    ASSERT_TRUE(screen);
    auto cell = std::dynamic_pointer_cast<XQLiveEnterCell>(cellAt(screen, 0, 0));
    ASSERT_TRUE(cell);
    ASSERT_GE(cell->roomViewArr().size(), 2u);
    for (auto [index, text] : {std::pair<size_t, const char*>{0, "0"}, {1, "12345"}}) {
        const auto& tile = cell->roomViewArr()[index];
        EXPECT_EQ(tile->watchNumLabel()->text(), text);
        EXPECT_FALSE(tile->watchIconView()->isHidden());
        EXPECT_TRUE(tile->endMaskView()->isHidden());
    }
    ASSERT_TRUE(kiv_test::tapView(cell->roomViewArr()[1]));
    settle();
    auto live = eventsNamed("live");
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0], R"({"version_2":"enterRoom"})");
    backToRoot();
}

TEST_F(DiscoverTabTest, BecomingActiveAsksAgainWhileAnotherTabShows)
{
    launch();
    ASSERT_TRUE(openDiscoverTab());
    auto bar = delegate_->tabbarController()->tabBar();
    ASSERT_TRUE(kit::testing::tap(kit::testing::findViewByText(bar, "我")));
    settle();
    size_t before = sandbox_->requestLog("/notice/list").size();
    kit::NotificationCenter::defaultCenter().post(kit::kApplicationDidBecomeActiveNotification);
    ASSERT_TRUE(waitFor([&] { return sandbox_->requestLog("/notice/list").size() > before; }));
    auto sent = requestParams("/notice/list");
    std::string token = XQDeviceToken::sharedInstance().token();
    EXPECT_EQ(kit::json::text(sent.back(), "iosPushToken"), token);
    EXPECT_EQ(kit::json::text(sent.back(), "pushToken"), token);
    // A member new on the device has no grid before the first answer: the add piece alone.
    login(10002);
    auto fresh = XQDiscoverViewController::init();
    EXPECT_FALSE(fresh->hasClockInList());
    EXPECT_EQ(fresh->numberOfItemsInSection(*fresh->collectionView(), 3), 1);
}

TEST_F(DiscoverTabTest, Screenshots)
{
    launch();
    ASSERT_TRUE(openDiscoverTab());
    kiv_test::forEachScreenWidth([&](double width) {
        // Each width's pictures are decoded for it, not taken from the memory tier an earlier
        // width filled in its own order.
        kit::net::ImageLoader::shared().imageCache().clearMemory();
        auto screen = XQDiscoverViewController::init();
        auto host = kiv_test::HostWindow::open(screen);
        settle();
        ASSERT_TRUE(waitFor([&] {
            runUntilIdle();
            return screen->rooms().has_value();
        }));
        // The counters land in the cells on show: the answer after the first hand-out writes them.
        screen->requestMessage();
        ASSERT_TRUE(waitFor([&] {
            runUntilIdle();
            return screen->oneCell() && screen->oneCell()->sellNumLabel()->text().find(" 人开启提醒") != std::string::npos;
        }));
        kiv_test::letPicturesArrive(host.window);
        EXPECT_TRUE(kit::testing::screenshot(host.window, shot("discover", width)));
        // A piece held: its delete button shows.
        auto grid = screen->collectionView();
        grid->scrollToItemAtIndexPath(kit::IndexPath::forItem(3, 3), kit::CollectionViewScrollPosition::centeredVertically, false);
        grid->layoutIfNeeded();
        auto piece = grid->cellForItemAtIndexPath(kit::IndexPath::forItem(0, 3));
        ASSERT_TRUE(piece);
        ASSERT_TRUE(kit::testing::longPress(piece, 0.5));
        kiv_test::letPicturesArrive(host.window);
        EXPECT_TRUE(kit::testing::screenshot(host.window, shot("discover-editing", width)));
        host.window->setHidden(true);
    });
}

} // namespace
