// The clock-in screens other than the main page, each from its real entry: the list of every
// clock-in from the hot page, the records list from the marquee row, the leaderboard from the
// ranking title, the extension panel from the more button; and the reminder manager.
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/ClockIn/ClockInFixture.h"

#include "Controller/ClockIn/XQClockInListViewController.h"
#include "Controller/ClockIn/XQClockInMainPageExtendView.h"
#include "Controller/ClockIn/XQClockInQuickViewController.h"
#include "Controller/ClockIn/XQClockInRankMergedViewController.h"
#include "Controller/ClockIn/XQClockInRankViewController.h"
#include "Controller/ClockIn/XQLocalNotiManager.h"
#include "Controller/Trends/XQThredsViewController.h"
#include "Controller/Trends/XQTrendsHotCategoryViewController.h"
#include "View/Base/XQIconLabel.h"
#include "View/ClockIn/XQClockInAlertPickerView.h"
#include "View/ClockIn/XQClockInListCell.h"
#include "View/ClockIn/XQClockInUserRankCell.h"
#include "View/ClockIn/XQMarqueeCell.h"
#include "View/Discover/XQHotForumAndClockInCell.h"
#include "core/RZAutoCodingWarp.h"
#include "kit/base/Clock.h"
#include "kit/base/Date.h"
#include "kit/base/Text.h"
#include "kit/services/LocalNotificationCenter.h"
#include "kit/services/WeChatSDK.h"
#include "kit/ui/Button.h"
#include "kit/ui/DatePicker.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/Switch.h"

namespace clockin_test {
namespace {

using kiv_test::tapView;

// Fixture for the clock-in screens. Each test opens its screen through the app's own controls,
// lets the work settle, then compares the requests sent, the events counted, the cells shown and
// the reminders scheduled. Reminders sit in one shared center, so steps within a test can depend
// on what an earlier step scheduled.
class ClockInScreensTest : public ClockInTest {
protected:
    // Drops the fixture's own reference to the panel first, so that this member does not keep the
    // panel and its window alive while the base class tears down.
    void TearDown() override
    {
        panel_.reset();
        ClockInTest::TearDown();
    }

    // Schedules through the manager and then looks the reminder up again, so the caller gets the
    // scheduled entry with its identifier. The result is dereferenced unchecked, so the add must
    // have succeeded.
    static kit::LocalNotification reminderOf(int64_t clockInId, double fireDate)
    {
        ATClockInModel clockIn;
        clockIn.clockInId = static_cast<int32_t>(clockInId);
        clockIn.title = "早起";
        XQLocalNotiManager::shareInstance().addClockInNoti(clockIn, fireDate);
        // The manager looks reminders up by text, hence the conversion of the numeric id.
        return *XQLocalNotiManager::shareInstance().doesExistLocalNoti("XQClockInLocalNoti", std::to_string(clockInId));
    }

    // Returns the reminders of every clock-in, so a count taken from it includes entries a test
    // set up for other ids.
    static std::vector<kit::LocalNotification> scheduled()
    {
        return kit::LocalNotificationCenter::shared()->scheduledLocalNotifications();
    }

    // Pins the date to 1 January 2000 so that two calls differ only by hour and minute:
    // timeOfDay(8, 30) is 08:30 on that day. Checks on a reminder's time therefore mostly compare
    // hour and minute.
    static kit::Date timeOfDay(int hour, int minute)
    {
        kit::date::Components fields;
        fields.year = 2000;
        fields.month = 1;
        fields.day = 1;
        fields.hour = hour;
        fields.minute = minute;
        return *kit::date::fromComponents(fields);
    }

    // Opens the panel with the page's more button, as the member does.
    std::shared_ptr<XQClockInMainPageExtendView> openPanel(int64_t clockInId)
    {
        auto page = openMain(clockInId);
        if (!page)
            return nullptr;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns a pointer. A failed tap is recorded and the helper goes on.
        EXPECT_TRUE(tapView(page->moreButton()));
        settle();
        // Read only after the tap has settled. Storing it in the fixture keeps the panel alive
        // even after its page is popped from the navigation stack.
        panel_ = page->moreView();
        return panel_;
    }

    // The panel opened last; opening another one replaces it.
    std::shared_ptr<XQClockInMainPageExtendView> panel_;
};

// The hot page's clock-in row opens "全部版块": pages of ten by "lastId" alone, the kind by `isImg`
// (2 reads as a picture clock-in), and a row opens that clock-in's main page.
TEST_F(ClockInScreensTest, TheHotPageOpensEveryClockInPageByPage)
{
    auto trends = delegate_->trendsController();
    ASSERT_TRUE(trends);
    ASSERT_TRUE(kit::testing::tapText("热门"));
    settle();
    advance(1); // the pages slide on the clock
    auto hot = trends->hotCategoryController();
    // Both conditions are needed: a first request must have finished, and no reload of the first
    // page may still be running, or the rows could change under the search below.
    ASSERT_TRUE(waitFor([&] { return hot->isFirstRequestDone() && !hot->isRequestFirstPage(); }));
    settle();
    auto& hotTable = *hot->tableView();
    std::shared_ptr<XQHotForumAndClockInCell> clockIns;
    // The position of the clock-in row is not assumed. Both loops also test the pointer, so the
    // search ends at the first cell of the wanted type instead of running on and overwriting it.
    for (int64_t section = 0; section < hot->numberOfSectionsInTableView(hotTable) && !clockIns; ++section)
        for (int64_t row = 0; row < hot->numberOfRowsInSection(hotTable, section) && !clockIns; ++row)
            clockIns = cellAt<XQHotForumAndClockInCell>(hotTable, section, row);
    ASSERT_TRUE(clockIns) << "the hot page shows its clock-in row";
    ASSERT_TRUE(tapView(clockIns->arrowButton()));
    settle();
    auto list = std::dynamic_pointer_cast<XQClockInListViewController>(top());
    ASSERT_TRUE(list) << "not a stand-in";
    ASSERT_TRUE(answered("/clockIn/list"));
    EXPECT_EQ(list->title(), "全部版块");
    auto sent = requestParams("/clockIn/list");
    // Exactly one request: opening the list must not already fetch the second page. Comparing the
    // whole parameter object also rules out any parameter besides the cursor.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (kit::Json{{"lastId", ""}}));
    auto& table = *list->tableView();
    ASSERT_EQ(list->numberOfRowsInSection(table, 0), 10);
    EXPECT_DOUBLE_EQ(*list->heightForRowAtIndexPath(table, kit::IndexPath::forRow(0, 0)), 65);
    letPicturesArrive();
    EXPECT_TRUE(kit::testing::screenshot(window_, shot("clockin-list")));

    // The next page when the member drags past the end.
    table.scrollToRowAtIndexPath(kit::IndexPath::forRow(9, 0), kit::TableViewScrollPosition::bottom, false);
    // The start point is computed in the table's coordinates and converted, because the drag is
    // performed on the window. The finger then moves 300 points up, which pulls the content past
    // its end.
    kit::Point from = table.convertPoint({table.bounds().midX(), table.bounds().height() - 120}, nullptr);
    kit::testing::drag(window_, from, {from.x, from.y - 300}, 0.3);
    settle();
    ASSERT_TRUE(answered("/clockIn/list"));
    sent = requestParams("/clockIn/list");
    ASSERT_EQ(sent.size(), 2u);
    // The cursor fits ids that fall by one per row: row 1 opens 5025 further down, so row 9, the
    // last of the first page, would be 5017.
    EXPECT_EQ(sent[1], (kit::Json{{"lastId", "5017"}}));
    // The second page is appended to the first, 10 + 10, and does not replace it.
    EXPECT_EQ(list->numberOfRowsInSection(table, 0), 20);

    // Rows by their records: the kind, the participants.
    struct Row {
        int64_t row;
        std::string kind, joined;
    };
    // The participant count is printed in full, without a thousands separator or a shortened form:
    // 12000 gives "12000人参加".
    for (const auto& c :
         {Row{0, "快捷打卡", "12000人参加"}, Row{1, "图片打卡", "11000人参加"}, Row{2, "图片打卡", "9999人参加"}}) {
        SCOPED_TRACE(c.row);
        auto cell = cellAt<XQClockInListCell>(table, 0, c.row);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->clockInTypeLabel()->label()->text(), c.kind);
        EXPECT_EQ(cell->subTitleLabel()->text(), c.joined);
    }
    auto tapped = cellAt<XQClockInListCell>(table, 0, 1);
    // Taken before the tap, so that it can be compared with the header of the page that opens.
    const std::string title = tapped->titleLabel()->text();
    ASSERT_TRUE(tapView(tapped));
    settle();
    auto main = std::dynamic_pointer_cast<XQClockInMainViewController>(top());
    ASSERT_TRUE(main);
    EXPECT_EQ(main->clockInId(), 5025);
    ASSERT_TRUE(main->mainPageHeaderView()->clockInModel());
    EXPECT_EQ(main->mainPageHeaderView()->clockInModel()->title, title);
    EXPECT_FALSE(table.indexPathForSelectedRow()) << "the row does not stay highlighted";
}

// The marquee row opens "打卡记录" of its clock-in: the first page by clockInId and an empty cursor,
// kept in a cache record of that clock-in alone.
TEST_F(ClockInScreensTest, TheMarqueeRowOpensTheRecordsOfItsClockIn)
{
    auto page = openMain(5001);
    ASSERT_TRUE(page);
    auto row = cellAt<XQMarqueeCell>(*page->tableView(), XQClockInMainViewController::marquee);
    ASSERT_TRUE(row);
    // Marks the event count after the page has opened, so the first event after this mark belongs
    // to the tap and not to the opening.
    const size_t events0 = events().size();
    ASSERT_TRUE(tapView(row));
    settle();
    auto records = std::dynamic_pointer_cast<XQClockInQuickViewController>(top());
    ASSERT_TRUE(records);
    EXPECT_EQ(eventsSince(events0).front(), (Event{"clockIn", R"({"version_2":"enterQuickList"})"}));
    ASSERT_TRUE(answered("/clockIn/fasterList"));
    EXPECT_EQ(records->title(), "打卡记录");
    auto sent = requestParams("/clockIn/fasterList");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (kit::Json{{"clockInId", "5001"}, {"lastId", ""}}));
    EXPECT_EQ(records->numberOfRowsInSection(*records->tableView(), 0), 10);
    EXPECT_EQ(records->cacheFileName(), "XQClockInQuickViewController_5001");
    // The ten rows are stored under the id of this clock-in. The next check reads the name with
    // 5002 and finds no rows, so two clock-ins do not share records.
    EXPECT_EQ(RZAutoCodingWarp::readFromFileName("XQClockInQuickViewController_5001")->modelArray().size(), 10u);
    EXPECT_TRUE(RZAutoCodingWarp::readFromFileName("XQClockInQuickViewController_5002")->modelArray().empty());
    letPicturesArrive();
    EXPECT_TRUE(kit::testing::screenshot(window_, shot("clockin-records")));
}

// The ranking title opens the leaderboard on "关注": both boards by clockInId and type without a
// "limit", the own row "我" only for a member id of 1 or more, a cache per clock-in, type and member.
TEST_F(ClockInScreensTest, TheRankingOpensTheLeaderboardOnFollowed)
{
    auto page = openMain(5005);
    ASSERT_TRUE(page);
    auto title = page->sectionOneHeaderView();
    // The text search may return the button itself or a label inside it. If the cast to a button
    // fails, the parent of the found view is tried; if that is no button either, the assertion
    // below stops the test.
    auto button = std::dynamic_pointer_cast<kit::Button>(kit::testing::findViewByText(title, "小伙伴排名"));
    if (!button && kit::testing::findViewByText(title, "小伙伴排名"))
        button = std::dynamic_pointer_cast<kit::Button>(kit::testing::findViewByText(title, "小伙伴排名")->superview());
    ASSERT_TRUE(button);
    const size_t events0 = events().size();
    ASSERT_TRUE(tapView(button));
    settle();
    advance(1); // the pages slide on the clock
    auto board = std::dynamic_pointer_cast<XQClockInRankMergedViewController>(top());
    ASSERT_TRUE(board);
    EXPECT_EQ(eventsSince(events0).front(), (Event{"clockIn", R"({"version_2":"rankAll"})"}));
    ASSERT_TRUE(answered("/clockIn/top"));
    EXPECT_EQ(board->title(), "打卡排行榜");
    const double width = kit::Screen::mainScreen().bounds().size.width;
    // The two boards stand side by side, one screen wide each. An offset of one width is the
    // second page, the followed members; the tap on "全部" at the end brings it back to 0.
    EXPECT_DOUBLE_EQ(board->multiController()->scrollView()->contentOffset().x, width) << "it opens on 关注";
    auto sent = requestParams("/clockIn/top");
    // Both boards load on opening, although only one of them is visible.
    ASSERT_EQ(sent.size(), 2u);
    std::vector<kit::Json> expected{{{"clockInId", "5005"}, {"lastId", ""}, {"type", "0"}},
                                    {{"clockInId", "5005"}, {"lastId", ""}, {"type", "1"}}};
    // The order in which the two requests arrive is not part of the contract, so they are sorted
    // by their text. They differ only in type, which puts "0" before "1".
    std::sort(sent.begin(), sent.end(), [](const kit::Json& a, const kit::Json& b) { return a.dump() < b.dump(); });
    EXPECT_EQ(sent, expected);

    auto all = board->allController();
    auto followed = board->followController();
    ASSERT_TRUE(all->myRank());
    EXPECT_EQ(all->myRank()->rank, 7);
    EXPECT_EQ(all->numberOfRowsInSection(*all->tableView(), 0), 1);
    // The 20 point gap above the ranking belongs to the own row: it is 0 further down, once that
    // row is gone.
    EXPECT_DOUBLE_EQ(*all->heightForHeaderInSection(*all->tableView(), 1), 20);
    EXPECT_GT(all->numberOfRowsInSection(*all->tableView(), 1),
              followed->numberOfRowsInSection(*followed->tableView(), 1));
    // The name is built from clock-in, type and member: 5005, then 0 for all or 1 for followed,
    // then 10001. Without the type the two boards would overwrite each other's record.
    EXPECT_EQ(all->cacheFileName(), "XQClockInRankViewController_5005_0_10001");
    EXPECT_EQ(followed->cacheFileName(), "XQClockInRankViewController_5005_1_10001");
    auto own = cellAt<XQClockInUserRankCell>(*followed->tableView(), 0, 0);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->nameLabel()->text(), "我");
    EXPECT_EQ(own->rankLabel()->text(), "7");
    letPicturesArrive();
    EXPECT_TRUE(kit::testing::screenshot(window_, shot("clockin-rank")));

    // A first page naming no member (a guest's answer) has no own row and no gap.
    sandbox_->server().router().replace("GET", "/clockIn/top", sandbox::Access::signed_, [](sandbox::Context&) {
        // A member id of 0 is below the minimum of 1, so this answer must clear the own rank that
        // the first answer had set.
        return sandbox::Reply::ok(
            {{"list", kit::Json::array()}, {"my", {{"userInfo", {{"userId", 0}}}}}, {"lastId", ""}});
    });
    // Only the board of all members is reloaded, so the checks that follow look at that one alone.
    all->requestFirstPage();
    ASSERT_TRUE(answered("/clockIn/top"));
    EXPECT_FALSE(all->myRank());
    EXPECT_EQ(all->numberOfRowsInSection(*all->tableView(), 0), 0);
    EXPECT_DOUBLE_EQ(*all->heightForHeaderInSection(*all->tableView(), 1), 0);
    const size_t events1 = events().size();
    ASSERT_TRUE(kit::testing::tapText("全部"));
    settle();
    advance(1);
    // Switching to the board of all members sends the same event as entering the leaderboard from
    // the ranking title.
    EXPECT_EQ(eventsSince(events1).front(), (Event{"clockIn", R"({"version_2":"rankAll"})"}));
    EXPECT_DOUBLE_EQ(board->multiController()->scrollView()->contentOffset().x, 0);
}

// The panel rises 135 points for a clock-in not joined, 180 for a joined one without a reminder and
// 400 with one or once the switch is on; the share buttons stand evenly at every width.
TEST_F(ClockInScreensTest, ThePanelRisesByWhatItShows)
{
    // 5006 is joined and starts without a reminder. The parts of this test build on each other:
    // the reminder switched on here is what the second panel finds.
    auto joinedWithout = openPanel(5006);
    ASSERT_TRUE(joinedWithout);
    EXPECT_TRUE(joinedWithout->bgWindow()->isKeyWindow());
    EXPECT_DOUBLE_EQ(joinedWithout->raisedHeight(), 180);
    EXPECT_FALSE(joinedWithout->alertView()->switchOn());
    // With no reminder set, the picker starts at an hour that depends on the clock-in: 21 here, 22
    // for 5008 in the next test.
    EXPECT_EQ(kit::date::components(joinedWithout->alertView()->alertDate()).hour, 21);
    ASSERT_TRUE(tapView(joinedWithout->alertView()->switcher()));
    settle();
    EXPECT_DOUBLE_EQ(joinedWithout->raisedHeight(), 400);
    letPicturesArrive();
    EXPECT_TRUE(screenshotOver(joinedWithout->bgWindow(), shot("clockin-panel")));
    joinedWithout->hide();
    settle();
    EXPECT_TRUE(joinedWithout->bgWindow()->isHidden());
    // Read after hide(), because closing the panel is what applies the choice made with the
    // switch.
    auto reminders = scheduled();
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_EQ(reminders[0].userInfo.value("XQLocalNotiId", ""), "5006");
    nav()->popToRootViewControllerAnimated(false);
    settle();

    // A new page and a new panel for the same clock-in. The reminder scheduled above makes it open
    // at full height with the switch already on.
    auto joinedWith = openPanel(5006);
    EXPECT_DOUBLE_EQ(joinedWith->raisedHeight(), 400);
    EXPECT_TRUE(joinedWith->alertView()->switchOn());
    joinedWith->hide();
    settle();
    nav()->popToRootViewControllerAnimated(false);
    settle();

    // The reminder of 5006 is still scheduled at this point and must not affect the panel of 5005.
    auto notJoined = openPanel(5005);
    EXPECT_DOUBLE_EQ(notJoined->raisedHeight(), 135);
    notJoined->hide();
    settle();

    for (double width : {320.0, 375.0, 414.0}) {
        SCOPED_TRACE(width);
        // Four buttons 60 points wide leave five equal gaps, so the spacing is (width - 240) / 5:
        // 80 / 5 = 16 at 320, 135 / 5 = 27 at 375 and 174 / 5 = 34.8 at 414.
        const double s = XQClockInMainPageExtendView::buttonSpacing(width);
        EXPECT_NEAR(s, width == 320 ? 16 : width == 375 ? 27 : 34.8, 1e-9);
    }
    const double s = XQClockInMainPageExtendView::buttonSpacing(kit::Screen::mainScreen().bounds().size.width);
    // Button n, counted from 0, starts at (n + 1) * s + n * 60. The last one is checked by its
    // right edge, which must leave the same gap s as the left side.
    EXPECT_DOUBLE_EQ(notJoined->weiChatButton()->frame().origin.x, s);
    EXPECT_DOUBLE_EQ(notJoined->momentButton()->frame().origin.x, 2 * s + 60);
    EXPECT_DOUBLE_EQ(notJoined->sinaButton()->frame().origin.x, 3 * s + 120);
    EXPECT_DOUBLE_EQ(notJoined->qqButton()->frame().maxX(), kit::Screen::mainScreen().bounds().size.width - s);
}

// What closing the panel does to the reminder, for each start and change; the backdrop closes it
// the same way.
TEST_F(ClockInScreensTest, ClosingThePanelAppliesTheReminderChoice)
{
    // One start state and one change made in the open panel. The hour and minute are compared only
    // when a reminder remains, so they are zero placeholders in the cases that end without one.
    struct Case {
        const char* name;
        bool existing;
        std::function<void(XQClockInMainPageExtendView&)> change;
        int remaining;
        int hour, minute;
    };
    // "off" and "new" perform the same tap on the switch; only the start differs. With a reminder
    // the switch begins on and the tap removes it, without one the tap creates it at 22:00, the
    // hour the picker offers for 5008.
    const std::vector<Case> cases{
        {"kept", true, [](XQClockInMainPageExtendView&) {}, 1, 21, 0},
        {"21:00 to 08:30", true, [](XQClockInMainPageExtendView& p) { p.alertView()->setAlertDate(timeOfDay(8, 30)); },
         1, 8, 30},
        {"off", true, [this](XQClockInMainPageExtendView& p) { tapView(p.alertView()->switcher()); }, 0, 0, 0},
        {"new", false, [this](XQClockInMainPageExtendView& p) { tapView(p.alertView()->switcher()); }, 1, 22, 0},
        {"untouched without one", false, [](XQClockInMainPageExtendView&) {}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reminders outlive a round of the loop, so each case starts from an empty center before
        // it adds its own.
        kit::LocalNotificationCenter::shared()->cancelAllLocalNotifications();
        reminderOf(9999, timeOfDay(7, 0)); // another clock-in's reminder stays
        std::string before;
        // The identifier tells later whether the same entry is still scheduled or a new one has
        // taken its place.
        if (c.existing)
            before = reminderOf(5008, timeOfDay(21, 0)).identifier;
        auto panel = openPanel(5008);
        ASSERT_TRUE(panel);
        c.change(*panel);
        settle();
        // The dimmed backdrop, above the sheet.
        kit::testing::tapAt(panel->bgWindow(), {20, 40});
        settle();
        EXPECT_TRUE(panel->bgWindow()->isHidden());
        auto mine = XQLocalNotiManager::shareInstance().doesExistLocalNoti("XQClockInLocalNoti", "5008");
        EXPECT_EQ(mine ? 1 : 0, c.remaining);
        if (mine) {
            const auto at = kit::date::components(mine->fireDate);
            EXPECT_EQ(at.hour, c.hour);
            EXPECT_EQ(at.minute, c.minute);
            // The identifier may match in the "kept" case alone. Moving 21:00 to 08:30 must
            // therefore yield a new entry, while closing without a change must not reschedule
            // anything.
            EXPECT_EQ(mine->identifier == before, std::string(c.name) == "kept") << "kept means untouched";
        }
        EXPECT_TRUE(XQLocalNotiManager::shareInstance().doesExistLocalNoti("XQClockInLocalNoti", "9999"));
        nav()->popToRootViewControllerAnimated(false);
        settle();
    }
}

// The share buttons pass targets 1, 2, 4, 3 with the clock-in's share page; a cover that cannot be
// downloaded sends nothing.
TEST_F(ClockInScreensTest, ThePanelSharesTheClockInToEachTarget)
{
    auto panel = openPanel(5006);
    ASSERT_TRUE(panel);
    // A number without a target of its own, such as 9, falls back to target 1.
    EXPECT_EQ(XQClockInMainPageExtendView::shareTarget(9), 1);
    // One outbox collects the requests for all three share services, and their "sdk" field tells
    // them apart. The lambda returns a fresh copy, so each call sees the current state.
    auto outbox = [] { return kit::WeChatSDK::shared().outbox().requests(); };
    struct Case {
        std::shared_ptr<kit::Button> button;
        const char* sdk;
        const char* target;
        const char* event;
    };
    for (const auto& c : {Case{panel->weiChatButton(), "wechat", "session", "extendWechat"},
                          Case{panel->momentButton(), "wechat", "timeline", "extendWechatMoment"},
                          Case{panel->sinaButton(), "weibo", "weibo", "extendWeibo"},
                          Case{panel->qqButton(), "qq", "qq", "extendQQ"}}) {
        SCOPED_TRACE(c.event);
        // The outbox and the event list grow over the whole loop, so each round measures from its
        // own starting counts.
        const size_t sent = outbox().size();
        const size_t events0 = events().size();
        ASSERT_TRUE(tapView(c.button));
        // The request does not go out during the tap itself, since the cover is downloaded first;
        // hence the wait for exactly one more entry.
        ASSERT_TRUE(waitFor([&] { return outbox().size() == sent + 1; }));
        settle();
        auto request = outbox().back();
        EXPECT_EQ(request.value("sdk", ""), c.sdk);
        EXPECT_EQ(request.value("target", ""), c.target);
        EXPECT_NE(request.dump().find("/clockIn/share?clockInId=5006&userId=0"), std::string::npos) << request.dump();
        EXPECT_NE(request.dump().find("我在坚持["), std::string::npos);
        auto recorded = eventsSince(events0);
        // Searches all new events instead of taking the first, so the check does not depend on
        // where the share event stands among them.
        EXPECT_NE(std::find(recorded.begin(), recorded.end(),
                            Event{"clockIn", std::string(R"({"version_2":")") + c.event + "\"}"}),
                  recorded.end());
        EXPECT_FALSE(panel->bgWindow()->isHidden()) << "the panel stays open";
    }
    panel->hide();
    settle();
    nav()->popToRootViewControllerAnimated(false);
    settle();

    // A clock-in whose cover cannot be downloaded: nothing goes out.
    const std::string missing = sandbox_->baseUrl() + "/storage/samples/no-such-cover.jpg";
    // The stored record has to change before the page opens, because the panel takes its clock-in
    // from what the page has loaded.
    sandbox_->server().store().update("clockIn", [&](kit::Json& d) {
        for (auto& clockIn : d["clockIns"])
            if (clockIn.value("clockInId", 0) == 5007)
                clockIn["cover"] = missing;
    });
    auto again = openPanel(5007);
    ASSERT_TRUE(again);
    // Makes sure the changed cover really reached the panel. With the old cover the share would go
    // out, and the final check would fail for a misleading reason.
    ASSERT_EQ(again->clockIn().cover, missing);
    const size_t sent = outbox().size();
    ASSERT_TRUE(tapView(again->weiChatButton()));
    // A request that must not appear cannot be waited for, so the test waits until no network task
    // is left and then compares the count.
    ASSERT_TRUE(waitFor([] { return kit::net::HttpSession::unfinishedTaskCount() == 0; }));
    settle();
    EXPECT_EQ(outbox().size(), sent);
    again->hide();
    settle();
}

// One reminder per clock-in, others kept; only texts match, so a numeric id is never found.
TEST_F(ClockInScreensTest, TheManagerKeepsOneReminderPerClockIn)
{
    auto& manager = XQLocalNotiManager::shareInstance();
    ATClockInModel early;
    early.clockInId = 12;
    early.title = "早起";
    // A copy with another id and an empty title. The empty title still gives a valid reminder,
    // whose text keeps the brackets with nothing between them.
    ATClockInModel late = early;
    late.clockInId = 13;
    late.title = "";
    manager.addClockInNoti(early, timeOfDay(7, 0));
    manager.addClockInNoti(late, timeOfDay(22, 0));
    // Adding 12 again replaces its 07:00 entry with 06:30, so three adds leave two reminders.
    manager.addClockInNoti(early, timeOfDay(6, 30));
    auto all = scheduled();
    ASSERT_EQ(all.size(), 2u);
    auto twelve = manager.doesExistLocalNoti("XQClockInLocalNoti", "12");
    ASSERT_TRUE(twelve);
    EXPECT_EQ(kit::date::components(twelve->fireDate).hour, 6);
    EXPECT_EQ(twelve->fireDate, timeOfDay(6, 30)) << "the date is kept as given";
    EXPECT_EQ(manager.doesExistLocalNoti("XQClockInLocalNoti", "13")->alertBody, "[] 时间到了");
    // Ids are compared as text, not as numbers: "012" is not "12".
    EXPECT_FALSE(manager.doesExistLocalNoti("XQClockInLocalNoti", "012"));

    kit::LocalNotification numeric;
    numeric.fireDate = kit::Clock::now() + 3600;
    // The same fields as a real reminder, but with the id stored as a number. It is scheduled
    // directly with the center, since the manager writes ids as text.
    numeric.userInfo = {{"XQLocalNotiName", "XQClockInLocalNoti"}, {"XQLocalNotiId", 14}, {"pt", 9}};
    kit::LocalNotificationCenter::shared()->scheduleLocalNotification(numeric);
    EXPECT_FALSE(manager.doesExistLocalNoti("XQClockInLocalNoti", "14"));
    manager.deleteClockInNotify("14");
    // Deleting "14" finds no text match and removes nothing: 12, 13 and the numeric entry remain.
    EXPECT_EQ(scheduled().size(), 3u);
    manager.deleteClockInNotify("12");
    // Deleting an id that has no reminder does nothing, so only 12 goes and the count falls from
    // three to two.
    manager.deleteClockInNotify("99");
    EXPECT_EQ(scheduled().size(), 2u);
    EXPECT_FALSE(manager.doesExistLocalNoti("XQClockInLocalNoti", "12"));
}

} // namespace
} // namespace clockin_test

namespace clockin_test {
namespace {

// The panel at the three screen widths: the share buttons evenly spaced with s before the first
// and after the last, the reminder row and time picker as wide as the screen.
TEST_F(ClockInScreensTest, ThePanelFitsEachScreenWidth)
{
    struct Width {
        kit::Screen::Preset preset;
        double width, spacing;
        const char* name;
    };
    // The clock-in is built by hand and the panel is created directly from it, so no main page is
    // opened in this test.
    ATClockInModel clockIn;
    clockIn.clockInId = 5006;
    clockIn.title = "每日穿搭";
    clockIn.remind = 21;
    for (const auto& c : {Width{kit::Screen::Preset::compact, 320, 16, "clockin-panel-320"},
                          Width{kit::Screen::Preset::standard, 375, 27, "clockin-panel-375"},
                          Width{kit::Screen::Preset::large, 414, 34.8, "clockin-panel-414"}}) {
        SCOPED_TRACE(c.width);
        // The screen is configured before the root is opened and the panel created, so that their
        // layout starts from the new width.
        kit::Screen::configureMain(c.preset);
        openRoot();
        // Each round leaves a reminder for 5006 when its panel closes. If it stayed, the next
        // panel would open with the switch on, and the tap below would turn it off instead of
        // raising the panel to 400.
        kit::LocalNotificationCenter::shared()->cancelAllLocalNotifications();
        auto panel = XQClockInMainPageExtendView::initWithClockIn(clockIn, true);
        panel->show();
        settle();
        tapView(panel->alertView()->switcher());
        settle();
        EXPECT_DOUBLE_EQ(panel->raisedHeight(), 400);
        EXPECT_NEAR(panel->weiChatButton()->frame().origin.x, c.spacing, 1e-9);
        EXPECT_NEAR(panel->momentButton()->frame().origin.x, 2 * c.spacing + 60, 1e-9);
        EXPECT_NEAR(panel->sinaButton()->frame().origin.x, 3 * c.spacing + 120, 1e-9);
        // At 375 the last button ends at 375 - 27 = 348. Checking the right edge together with the
        // three left edges fixes the whole row.
        EXPECT_NEAR(panel->qqButton()->frame().maxX(), c.width - c.spacing, 1e-9);
        EXPECT_DOUBLE_EQ(panel->alertView()->frame().size.width, c.width);
        EXPECT_DOUBLE_EQ(panel->alertView()->datePicker()->frame().size.width, c.width);
        EXPECT_DOUBLE_EQ(panel->alertView()->switcher()->frame().maxX(), c.width - 12);
        EXPECT_TRUE(screenshotOver(panel->bgWindow(), shot(c.name)));
        panel->hide();
        settle();
    }
}

} // namespace
} // namespace clockin_test
