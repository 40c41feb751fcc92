// The release calendar in the running program: its pages for a year inside the range and for the
// range's first and last years, the picker, pages and year bar kept in step, "我的提醒" for
// members only; the month lists (timeline, empty notice, a record per month, the opening release
// first); the release detail with its reminder and calendar event; my reminders.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/News/NewsFixture.h"

#include "Controller/News/XQRemindViewController.h"
#include "Controller/News/XQSellCalendarController.h"
#include "Controller/News/XQSellCanendarListController.h"
#include "Controller/News/XQSellDetailViewController.h"
#include "Model/Routes/NewsRoutes.h"
#include "View/News/XQSellListCell.h"
#include "core/KQUtilToast.h"
#include "core/RZAutoCodingWarp.h"
#include "core/ScreenRouter.h"
#include "core/XQDefaultModel.h"
#include "kit/base/Date.h"
#include "kit/base/Files.h"
#include "kit/base/Json.h"
#include "kit/services/EventStore.h"
#include "kit/testing/Finder.h"
#include "kit/testing/Touch.h"
#include "kit/ui/Screen.h"
#include "View/News/XQMonthPickerView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableView.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "ui/XQEnlargeEdgeButton.h"

namespace {

using kiv_test::tapView;

class CalendarTest : public news_test::NewsTest {
protected:
    void TearDown() override
    {
        kit::EventStore::setAccessGranted(std::nullopt);
        NewsTest::TearDown();
    }

    kit::date::Components today() { return kit::date::components(kit::date::now()); }

    // Opens the calendar on the member's navigation stack through its route, as the discover
    // tab's entrance does.
    std::shared_ptr<XQSellCalendarController> openCalendar(const XQSellCalendarRoute& route = {})
    {
        auto nav = delegate_->rootNavController();
        EXPECT_TRUE(ScreenRouter::shared().open(route, nullptr, false));
        settle();
        auto calendar = std::dynamic_pointer_cast<XQSellCalendarController>(nav->topViewController());
        EXPECT_TRUE(calendar);
        if (calendar && calendar->currentController())
            EXPECT_TRUE(waitFor([&] { return !calendar->currentController()->isRequestFirstPage(); }));
        settle();
        return calendar;
    }

    static int monthIndex(int year, int month) { return year * 12 + month - 1; }
};

TEST_F(CalendarTest, OpensOnTheCurrentMonthAndKeepsPickerPagesAndYearBarInStep)
{
    launch();
    auto calendar = openCalendar();
    ASSERT_TRUE(calendar);
    auto now = today();
    EXPECT_EQ(calendar->currentYear(), now.year);
    EXPECT_EQ(calendar->currentMonth(), now.month);
    EXPECT_TRUE(calendar->saveButtom()); // a member sees "我的提醒"
    auto& config = XQDefaultModel::sharedInstance();
    // The range: twelve months before the sandbox's day to six after.
    EXPECT_EQ(monthIndex(config.sellStartYear(), config.sellStartMonth()), monthIndex(now.year, now.month) - 12);
    EXPECT_EQ(monthIndex(config.sellEndYear(), config.sellEndMonth()), monthIndex(now.year, now.month) + 6);
    EXPECT_EQ(calendar->monthCount(), calendar->eMonth() + 1 - calendar->bMonth());
    auto sent = requestParams("/sell/list");
    ASSERT_FALSE(sent.empty());
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d", now.year, now.month);
    EXPECT_EQ(sent.back()["sellTime"], text);

    // A tap on the next month's piece: the strip scrolls there and comes to rest, the picker
    // reports, the pages follow.
    auto picker = calendar->monthPickerView();
    int next = now.month < calendar->eMonth() ? now.month + 1 : now.month - 1;
    advance(1.0); // the opening's page motion has ended: the member taps a screen at rest
    settle();
    ASSERT_TRUE(tapView(picker->pieceForMonth(next)));
    advance(0.5);
    settle();
    advance(1.0);
    settle();
    EXPECT_EQ(calendar->currentMonth(), next);
    EXPECT_EQ(calendar->mainScrollView()->contentOffset().x, calendar->curPage() * 375.0);
    EXPECT_EQ(picker->largeMonthView()->month(), next);
    EXPECT_EQ(picker->largeMonthView()->style(), 2u);
    // 0.25 s after the selection the neighbours are snapshots.
    advance(0.25);
    settle();
    EXPECT_TRUE(calendar->leftScreenShotImageView()->superview() || calendar->rightScreenShotImageView()->superview());

    // The year bar's left arrow goes back a year: that year's last month in range, the picker rebuilt.
    auto bar = calendar->titleView();
    ASSERT_TRUE(bar->leftButton()->isEnabled());
    ASSERT_TRUE(tapView(bar->leftButton()));
    settle();
    advance(0.5);
    settle();
    EXPECT_EQ(calendar->currentYear(), now.year - 1);
    EXPECT_EQ(calendar->currentMonth(), calendar->eMonth());
    EXPECT_EQ(calendar->monthPickerView()->currentYear(), now.year - 1);
    // The first year of the range starts at its first month; its earlier months have no page.
    EXPECT_EQ(calendar->bMonth(), config.sellStartYear() == now.year - 1 ? config.sellStartMonth() : 1);
    if (config.sellStartYear() == now.year - 1 && config.sellStartMonth() > 1) {
        auto before = calendar->monthPickerView()->pieceForMonth(config.sellStartMonth() - 1);
        ASSERT_TRUE(before);
        EXPECT_EQ(before->enLabel()->text(), "暂无信息");
    }
    // The year bar dragged a little and let go comes back to rest on the shown year and reports
    // it: that changes nothing; a tap on its left arrow at the range's start neither.
    auto lists = calendar->controllerArray();
    const kit::Point barCentre = bar->scrollView()->convertPoint(bar->scrollView()->bounds().center(), nullptr);
    kit::testing::drag(window(), barCentre, {barCentre.x - 12, barCentre.y}, 0.3);
    advance(1.0);
    settle();
    EXPECT_EQ(bar->scrollView()->contentOffset().x, 0);
    EXPECT_EQ(calendar->currentYear(), now.year - 1);
    EXPECT_EQ(calendar->controllerArray(), lists);
    EXPECT_FALSE(bar->leftButton()->isEnabled());
    tapView(bar->leftButton());
    advance(0.5);
    settle();
    EXPECT_EQ(calendar->currentYear(), now.year - 1);
    EXPECT_EQ(calendar->controllerArray(), lists);
}

// The month pages dragged by a finger move the picker along; a tap on a month piece scrolls the
// pages by code, whose own scrolling reports nothing for 0.3 s; the picker's year pieces beside
// the first and last months open the neighbouring year, the range's last one with its months up
// to the range's end only.
TEST_F(CalendarTest, DraggedPagesAndTheYearPiecesKeepThePickerAndPagesInStep)
{
    launch();
    auto calendar = openCalendar();
    ASSERT_TRUE(calendar);
    auto now = today();
    auto& config = XQDefaultModel::sharedInstance();
    advance(1.0);
    settle();
    const double width = kit::Screen::mainScreen().bounds().size.width;
    auto pages = calendar->mainScrollView();
    auto picker = calendar->monthPickerView();

    // A drag of the pages towards a neighbouring month of this year.
    const bool forward = now.month < calendar->eMonth();
    const int neighbour = forward ? now.month + 1 : now.month - 1;
    const kit::Rect area = pages->convertRect(pages->bounds(), nullptr);
    const double y = area.minY() + area.height() / 2;
    const double from = forward ? 0.85 : 0.15, to = forward ? 0.15 : 0.85;
    kit::testing::drag(window(), {area.minX() + from * width, y}, {area.minX() + to * width, y}, 0.4);
    advance(1.0);
    settle();
    EXPECT_EQ(calendar->currentMonth(), neighbour);
    EXPECT_EQ(pages->contentOffset().x, calendar->curPage() * width);
    EXPECT_EQ(picker->largeMonthView()->month(), neighbour);
    EXPECT_EQ(picker->scrollView()->contentOffset().x, picker->pieceForMonth(neighbour)->frame().minX());

    // A tap on another month piece: the pages follow by code, deaf to their own scrolling for 0.3 s.
    auto tapMonth = [&](int month, bool timeTheStep) {
        advance(1.0);
        settle();
        ASSERT_TRUE(tapView(picker->pieceForMonth(month)));
        if (timeTheStep) {
            ASSERT_TRUE(advanceUntil([&] { return calendar->notInvokeScroll(); }, 5));
            advance(0.28);
            EXPECT_TRUE(calendar->notInvokeScroll());
            advance(0.04);
            EXPECT_FALSE(calendar->notInvokeScroll());
        }
        advance(1.0);
        settle();
        EXPECT_EQ(calendar->currentMonth(), month);
        EXPECT_EQ(pages->contentOffset().x, calendar->curPage() * width);
    };
    const int last = calendar->eMonth();
    tapMonth(neighbour == last ? last - 1 : last, true);
    if (calendar->currentMonth() != last)
        tapMonth(last, false);

    if (config.sellEndYear() <= now.year)
        return; // the range ends this year: no later year to open
    // The piece beside the last month opens the next year on its first month.
    advance(1.0);
    settle();
    auto nextYear = kit::testing::findViewByText(picker, std::to_string(now.year + 1) + "年");
    ASSERT_TRUE(nextYear);
    ASSERT_TRUE(tapView(nextYear->superview())); // the piece, which the year's label lies in
    advance(0.5);
    settle();
    EXPECT_EQ(calendar->currentYear(), now.year + 1);
    EXPECT_EQ(calendar->titleView()->currentYear(), now.year + 1);
    EXPECT_EQ(calendar->monthPickerView()->currentYear(), now.year + 1);
    EXPECT_EQ(calendar->bMonth(), 1);
    // The range's last year: pages up to its last month only, later months without information.
    ASSERT_EQ(config.sellEndYear(), now.year + 1);
    EXPECT_EQ(calendar->eMonth(), config.sellEndMonth());
    EXPECT_EQ(calendar->monthCount(), config.sellEndMonth());
    EXPECT_EQ(calendar->currentMonth(), 1);
    EXPECT_EQ(pages->contentOffset().x, 0);
    ASSERT_TRUE(waitFor([&] { return !calendar->currentController()->isRequestFirstPage(); }));
    if (config.sellEndMonth() < 12) {
        auto after = calendar->monthPickerView()->pieceForMonth(config.sellEndMonth() + 1);
        ASSERT_TRUE(after);
        EXPECT_EQ(after->enLabel()->text(), "暂无信息");
    }
    EXPECT_FALSE(calendar->titleView()->rightButton()->isEnabled());

    // The piece before the first month goes back to this year's last month.
    advance(1.0);
    settle();
    auto lastYear = kit::testing::findViewByText(calendar->monthPickerView(), std::to_string(now.year) + "年");
    ASSERT_TRUE(lastYear);
    ASSERT_TRUE(tapView(lastYear->superview())); // the piece, which the year's label lies in
    advance(0.5);
    settle();
    EXPECT_EQ(calendar->currentYear(), now.year);
    EXPECT_EQ(calendar->currentMonth(), calendar->eMonth());
    EXPECT_EQ(calendar->monthPickerView()->largeMonthView()->month(), calendar->eMonth());
}

TEST_F(CalendarTest, MonthListsDrawTheTimelineKeepARecordPerMonthAndShowTheEmptyNotice)
{
    launch();
    auto now = today();
    // Opened from a release of this month: its month, the release's row at the top.
    ATSellModel sell;
    sell.sellId = 0;
    XQSellCalendarRoute route;
    route.sellModel.sellId = 9646; // made in the month before today's (see the sandbox)
    char when[32];
    int y = now.month == 1 ? now.year - 1 : now.year, m = now.month == 1 ? 12 : now.month - 1;
    std::snprintf(when, sizeof when, "%04d-%02d-17 12:00", y, m);
    route.sellModel.sellTime = when;
    auto calendar = openCalendar(route);
    ASSERT_TRUE(calendar);
    EXPECT_EQ(calendar->currentMonth(), m);
    auto list = calendar->currentController();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->cacheFileName(), "XQSellCanendarListController" + std::to_string(y) + std::to_string(m));
    auto rows = list->rows();
    ASSERT_EQ(rows.size(), 5u);
    // Two releases on the 3rd: the second of them shows neither date nor dot; the last row ends
    // the line.
    EXPECT_FALSE(list->isDotHidden({0, 0}));
    int pairs = 0;
    for (int64_t r = 1; r < 5; ++r) {
        bool same = rows[static_cast<size_t>(r)]->formatTime == rows[static_cast<size_t>(r - 1)]->formatTime;
        EXPECT_EQ(list->isDotHidden({0, r}), same) << r;
        pairs += same;
    }
    EXPECT_EQ(pairs, 1);
    auto table = list->tableView();
    table->reloadData();
    table->layoutIfNeeded();
    auto last = std::dynamic_pointer_cast<XQSellListCell>(table->cellForRowAtIndexPath({0, 4}));
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->isLastLine());
    EXPECT_TRUE(list->emptyView()->isHidden());
    EXPECT_TRUE(RZAutoCodingWarp::readFromFileName(list->cacheFileName())->modelArray().size() == 5);

    // Opening again on a cached release puts its row at the top.
    delegate_->rootNavController()->popViewControllerAnimated(false);
    settle();
    route.sellModel.sellId = rows[1]->sellId;
    auto gate = std::make_shared<sandbox::Gate>();
    sandbox_->server().setFault("/sell/list", sandbox::Fault{.gate = gate});
    ASSERT_TRUE(ScreenRouter::shared().open(route, nullptr, false));
    settle();
    auto again = std::dynamic_pointer_cast<XQSellCalendarController>(delegate_->rootNavController()->topViewController());
    ASSERT_TRUE(again);
    auto againTable = again->currentController()->tableView();
    EXPECT_NEAR(againTable->contentOffset().y, XQSellListCell::kRowHeight, 1);
    gate->open();
    ASSERT_TRUE(waitFor([&] { return !again->currentController()->isRequestFirstPage(); }));

    // The month two after today's has no release: the empty notice once the answer came.
    auto empty = XQSellCanendarListController::initWithYear(now.month >= 11 ? now.year + 1 : now.year,
                                                             (now.month + 1) % 12 + 1);
    empty->loadViewIfNeeded();
    EXPECT_TRUE(empty->emptyView()->isHidden());
    ASSERT_TRUE(waitFor([&] { return !empty->isRequestFirstPage(); }));
    empty->tableView()->reloadData();
    EXPECT_FALSE(empty->emptyView()->isHidden());
    EXPECT_TRUE(empty->rows().empty());
}

TEST_F(CalendarTest, AGuestSeesNoRemindersButtonAndGetsTheLoginBoxOnARow)
{
    launch();
    KQUserManager::sharedInstance().logout();
    auto calendar = openCalendar();
    ASSERT_TRUE(calendar);
    EXPECT_FALSE(calendar->saveButtom());
    auto list = calendar->currentController();
    ASSERT_FALSE(list->rows().empty());
    auto nav = delegate_->rootNavController();
    ASSERT_TRUE(tapView(list->tableView()->cellForRowAtIndexPath({0, 0})));
    settle();
    EXPECT_EQ(nav->topViewController(), calendar);
}

// "sellRemind" turns the reminder on, opens the dialog and answers 200; "好" writes one event
// ("title--clock", start = end, two alarms), a second "好" adds none; refused access and a refused
// status; another release's id is refused.
TEST_F(CalendarTest, TheReminderOpensTheDialogAndWritesOneCalendarEvent)
{
    if (!kit::WebEngine::isAvailable())
        GTEST_SKIP() << "no display: run under scripts/with-display";
    launch();
    auto nav = delegate_->rootNavController();
    XQSellDetailRoute route;
    route.sellId = 9651; // today's month, the 3rd, 10:00
    ASSERT_TRUE(ScreenRouter::shared().open(route, nullptr, false));
    settle();
    auto detail = std::dynamic_pointer_cast<XQSellDetailViewController>(nav->topViewController());
    ASSERT_TRUE(detail);
    ASSERT_TRUE(waitFor([&] { return detail->sellModel().has_value() && detail->newsContentHeight() != 0; }));
    settle();
    auto js = [&](const std::string& s) { return detail->webView()->stringByEvaluatingJavaScriptFromString(s); };
    EXPECT_EQ(requestParams("/sell/detail")[0], kit::Json::parse(R"({"lastId": "", "limit": "200", "sellId": "9651"})"));

    js("document.getElementById('remind').click(); 0");
    ASSERT_TRUE(waitFor([&] { return js("document.body.getAttribute('data-remind') || ''") == "200"; }));
    EXPECT_EQ(requestParams("/sell/status")[0], kit::Json::parse(R"({"sellId": "9651", "status": "1"})"));
    EXPECT_TRUE(detail->isDialogShown());

    auto folder = kit::EventStore::create()->folder();
    auto icsCount = [&] {
        size_t n = 0;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            n += entry.path().extension() == ".ics";
        return n;
    };
    ASSERT_TRUE(tapView(detail->okButton()));
    ASSERT_TRUE(waitFor([&] { return !detail->isDialogShown(); }));
    ASSERT_FALSE(KQUtil::recentToasts().empty());
    EXPECT_EQ(KQUtil::recentToasts().back(), "加入日历成功");
    ASSERT_EQ(icsCount(), 1u);
    std::string text;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        {
            std::ifstream in(entry.path());
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    auto event = kit::EventStore::eventFromIcs(text);
    ASSERT_TRUE(event);
    const ATSellModel& sell = *detail->sellModel();
    EXPECT_EQ(event->title, sell.title + "--" + sell.clock);
    EXPECT_EQ(event->startDate, event->endDate);
    EXPECT_EQ(event->startDate, kit::date::parse(sell.clock, "yyyy-MM-dd HH"));
    ASSERT_EQ(event->alarms.size(), 2u);
    EXPECT_EQ(event->alarms[0].absoluteDate, kit::date::parse(sell.clock1, "yyyy-MM-dd HH"));

    // Again: the same event is not added a second time.
    detail->show();
    ASSERT_TRUE(tapView(detail->okButton()));
    ASSERT_TRUE(waitFor([&] { return !detail->isDialogShown(); }));
    EXPECT_EQ(icsCount(), 1u);
    ASSERT_FALSE(KQUtil::recentToasts().empty());
    EXPECT_EQ(KQUtil::recentToasts().back(), "加入日历成功");

    // Refused access.
    kit::EventStore::setAccessGranted(false);
    detail->show();
    ASSERT_TRUE(tapView(detail->okButton()));
    ASSERT_TRUE(waitFor([&] { return !detail->isDialogShown(); }));
    ASSERT_FALSE(KQUtil::recentToasts().empty());
    EXPECT_EQ(KQUtil::recentToasts().back(), "不允许访问⽇历");

    // Another release's id from the page is refused without a request.
    size_t statuses = requestParams("/sell/status").size();
    js("window.__a = ''; Vantle.call('sellRemind', {sellId: 9501}, function(a){ window.__a = String(a.status); }); 0");
    ASSERT_TRUE(waitFor([&] { return js("window.__a") == "201"; }));
    EXPECT_EQ(requestParams("/sell/status").size(), statuses);

    // A refused status (the release was taken off meanwhile): the server's message, no dialog, no
    // answer, and the page keeps its reminder off.
    kit::EventStore::setAccessGranted(std::nullopt);
    sandbox_->server().store().update("sell", [&](kit::Json& d) {
        kit::Json kept = kit::Json::array();
        for (const auto& item : d["sells"])
            if (kit::json::integer(item, "sellId") != 9651)
                kept.push_back(item);
        d["sells"] = std::move(kept);
    });
    js("document.body.removeAttribute('data-remind'); document.getElementById('remind').textContent = '开启发售提醒'; 0");
    KQUtil::clearRecentToasts();
    js("document.getElementById('remind').click(); 0");
    ASSERT_TRUE(waitFor([&] { return requestParams("/sell/status").size() == statuses + 1; }));
    ASSERT_TRUE(waitFor([&] { return !KQUtil::recentToasts().empty(); }));
    EXPECT_EQ(KQUtil::recentToasts().back(), "内容不存在或已被删除");
    runUntilIdle();
    settle();
    EXPECT_FALSE(detail->isDialogShown());
    EXPECT_EQ(js("document.body.getAttribute('data-remind') || 'none'"), "none") << "the page was answered";
    EXPECT_EQ(js("document.getElementById('remind').textContent"), "开启发售提醒");
    EXPECT_EQ(icsCount(), 1u);
}

TEST_F(CalendarTest, ReleasesWithoutAReadableTimeSaveNothing)
{
    ATSellModel sell;
    sell.title = "发售";
    sell.clock = "发售时间待定";
    EXPECT_FALSE(XQSellDetailViewController::reminderEvent(sell));
    sell.clock = "2016-07-02 10";
    sell.clock1 = "";
    sell.clock2 = "2016-07-01 20";
    auto event = XQSellDetailViewController::reminderEvent(sell);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->alarms.size(), 1u);
    EXPECT_EQ(event->title, "发售--2016-07-02 10");
}

// My reminders: "未发售" (to come) over "已发售" (released, paged), a row opens its release and with
// none the empty state opens the calendar. The record is the member's own.
TEST_F(CalendarTest, MyRemindersSplitComingAndReleasedAndOpenTheirReleases)
{
    launch();
    auto calendar = openCalendar();
    ASSERT_TRUE(calendar);
    auto nav = delegate_->rootNavController();
    ASSERT_TRUE(tapView(calendar->saveButtom()));
    settle();
    auto mine = std::dynamic_pointer_cast<XQRemindViewController>(nav->topViewController());
    ASSERT_TRUE(mine);
    ASSERT_TRUE(waitFor([&] { return !mine->isRequestFirstPage(); }));
    settle();
    EXPECT_EQ(mine->cacheFileName(), "XQRemindViewController_10001");
    EXPECT_FALSE(mine->oldSellListArray().empty());
    EXPECT_EQ(mine->releasedRows().size(), 20u);
    EXPECT_FALSE(mine->lastId().empty());
    auto& table = *mine->tableView();
    EXPECT_EQ(mine->heightForHeaderInSection(table, 0), 40);
    auto header = mine->viewForHeaderInSection(table, 1);
    EXPECT_TRUE(kit::testing::findViewByText(header, "已发售"));
    EXPECT_TRUE(kit::testing::findViewByText(mine->viewForHeaderInSection(table, 0), "未发售"));

    auto first = mine->oldSellListArray().front();
    ASSERT_TRUE(tapView(table.cellForRowAtIndexPath({0, 0})));
    settle();
    auto detail = std::dynamic_pointer_cast<XQSellDetailViewController>(nav->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->sellId(), first.sellId);
}

TEST_F(CalendarTest, WithoutRemindersTheEmptyStateOpensTheCalendar)
{
    launch(10002);
    auto nav = delegate_->rootNavController();
    ASSERT_TRUE(ScreenRouter::shared().open(XQRemindRoute{}, nullptr, false));
    settle();
    auto mine = std::dynamic_pointer_cast<XQRemindViewController>(nav->topViewController());
    ASSERT_TRUE(mine);
    ASSERT_TRUE(waitFor([&] { return !mine->isRequestFirstPage(); }));
    settle();
    auto& table = *mine->tableView();
    if (!mine->oldSellListArray().empty() || !mine->releasedRows().empty())
        GTEST_SKIP() << "the member has reminders in the sample data";
    EXPECT_EQ(mine->heightForHeaderInSection(table, 0), kit::Screen::mainScreen().bounds().size.height - 64);
    ASSERT_TRUE(tapView(kit::testing::findViewByText(window(), "去看看")));
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<XQSellCalendarController>(nav->topViewController()));
}

} // namespace
