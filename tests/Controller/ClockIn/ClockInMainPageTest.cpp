// The main page of a clock-in against the sandbox: what it shows from its cache and then from the
// network, the fading bar, the marquee on the virtual clock, the quick and the picture check-in with
// what they send, count and schedule, and a refused record taken back.
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/ClockIn/ClockInFixture.h"
#include "tests/support/ScreenDriver.h"

#include "Controller/ClockIn/XQLocalNotiManager.h"
#include "Controller/Publish/XQPublishClockInViewController.h"
#include "View/Base/XQIconLabel.h"
#include "View/Base/XQTurnNumberView.h"
#include "View/ClockIn/XQClockInAlertPickerView.h"
#include "View/ClockIn/XQClockInUserRankCell.h"
#include "View/ClockIn/XQMarqueeCell.h"
#include "Util/VexorConstants.h"
#include "core/KQUtilToast.h"
#include "core/RZAutoCodingWarp.h"
#include "kit/base/Clock.h"
#include "kit/base/Date.h"
#include "kit/services/LocalNotificationCenter.h"
#include "kit/ui/Application.h"
#include "kit/ui/BlurView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "ui/XQEnlargeEdgeButton.h"
#include "ui/XQNavgationBar.h"

namespace clockin_test {
namespace {

using kiv_test::tapView;

class ClockInMainPageTest : public ClockInTest {
protected:
    // The publish screen the check-in presented over the page, if any.
    std::shared_ptr<XQPublishClockInViewController> publishScreen()
    {
        auto flow = std::dynamic_pointer_cast<kit::NavigationController>(nav()->presentedViewController());
        return flow ? std::dynamic_pointer_cast<XQPublishClockInViewController>(flow->topViewController()) : nullptr;
    }

    static ATTrendCoterieModel row(int32_t trendId)
    {
        ATTrendCoterieModel model;
        model.trends.trendId = trendId;
        model.trends.userInfo.userId = 10002;
        model.trends.userInfo.userName = "鞋友" + std::to_string(trendId);
        model.trends.formatTime = "07-01 08:00";
        model.trends.clockIn.title = "早起";
        model.trends.clockIn.num = trendId % 10;
        return model;
    }

    // The cache record of a page a former visit of member 10001 left.
    static void cacheDetail(int64_t clockInId, const ATClockInDetailModel& detail, size_t newest,
                            std::optional<kit::Date> checkedInAt = std::nullopt)
    {
        auto record = RZAutoCodingWarp::readFromFileName("XQClockInMainViewController_" + std::to_string(clockInId) +
                                                         "_10001");
        record->modelDict()[XQClockInMainViewController::kClockInDetailModelKey] = kit::Object(
            std::make_shared<ATClockInDetailModel>(detail));
        if (checkedInAt)
            record->modelDict()[XQClockInMainViewController::kClockInDateKey] = kit::Object(kit::Json(*checkedInAt));
        std::vector<kit::Object> rows;
        for (size_t i = 0; i < newest; ++i)
            rows.emplace_back(std::make_shared<ATTrendCoterieModel>(row(static_cast<int32_t>(100 + i))));
        record->setModelArray(std::move(rows));
        record->save();
    }

    static ATClockInDetailModel detailOf(int32_t clockInId, int32_t rank, size_t hot, size_t marquee)
    {
        ATClockInDetailModel detail;
        detail.detail.clockInId = clockInId;
        detail.detail.title = "早起";
        detail.my.userInfo.userId = 10001;
        detail.my.rank = rank;
        for (int32_t i = 0; i < 3; ++i) {
            ATClockInUsersModel place;
            place.userInfo.userId = 10002 + i;
            place.rank = i + 1;
            detail.top.push_back(place);
        }
        for (size_t i = 0; i < hot; ++i)
            detail.hotList.push_back(row(static_cast<int32_t>(200 + i)));
        for (size_t i = 0; i < marquee; ++i)
            detail.shortList.push_back(row(static_cast<int32_t>(300 + i)));
        return detail;
    }

    void tapCheckIn(const std::shared_ptr<XQClockInMainViewController>& page)
    {
        ASSERT_TRUE(tapView(page->mainPageHeaderView()->confirmButton()));
    }
};

// A quick check-in (rank 7, not joined, reminder hour 21): counted at the tap, the publish screen
// 1.25 s later with the back button off till then; closing it with the reminder on sends the empty
// record and then schedules one daily reminder, which at 21:00, opened, pushes the clock-in again.
TEST_F(ClockInMainPageTest, QuickCheckInCountsAtTheTapRecordsAnEmptyTrendAndSchedulesTheReminder)
{
    auto page = openMain(5005);
    ASSERT_TRUE(page && page->detail());
    const auto before = *page->detail();
    ASSERT_EQ(before.my.rank, 7);
    ASSERT_EQ(before.isClockIn, 0);
    const std::string title = before.detail.title;
    const size_t events0 = events().size();
    const int64_t days = page->mainPageHeaderView()->consNumLabel()->number();
    // The page's pictures in before the tap: the picture shows the tap's effect, not a fade-in.
    letPicturesArrive();

    tapCheckIn(page);
    advance(0.12);
    EXPECT_TRUE(kit::testing::screenshot(window_, shot("clockin-checkin")));
    EXPECT_EQ(eventsSince(events0), (std::vector<Event>{{"clockIn", R"({"version_2":"clockIn"})"},
                                                        {"clockInCategroy", R"({"version_2":")" + title + R"(_0"})"}}));
    EXPECT_EQ(page->detail()->my.num, before.my.num + 1);
    EXPECT_EQ(page->detail()->my.total, before.my.total + 1);
    EXPECT_EQ(page->detail()->isClockIn, 1);
    auto own = cellAt<XQClockInUserRankCell>(*page->tableView(), XQClockInMainViewController::ownPlace);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->constantLabel()->text(), std::to_string(before.my.num + 1));
    EXPECT_EQ(own->nameLabel()->text(), "我");
    EXPECT_FALSE(page->customBar()->backButton()->isUserInteractionEnabled());

    advance(1.08);
    EXPECT_FALSE(publishScreen()) << "the publish screen waits for the dot and one second";
    advance(0.1);
    settle();
    auto publish = publishScreen();
    ASSERT_TRUE(publish);
    EXPECT_TRUE(page->customBar()->backButton()->isUserInteractionEnabled());
    EXPECT_EQ(page->mainPageHeaderView()->consNumLabel()->number(), days + 1);
    EXPECT_EQ(publish->placeHolderLabel()->text(), before.detail.hint);
    ASSERT_TRUE(publish->alertPicker()->switchOn());
    EXPECT_EQ(kit::date::components(publish->alertPicker()->alertDate()).hour, 21);
    const int64_t badge = kit::Application::sharedApplication().applicationIconBadgeNumber();

    ASSERT_TRUE(kiv_test::tapBackItem(publish));
    settle();
    ASSERT_TRUE(answered("/trend/add"));
    auto sent = requestParams("/trend/add");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (kit::Json{{"clockInId", "5005"},
                                  {"content", ""},
                                  {"entryId", "0"},
                                  {"goods", ""},
                                  {"images", ""},
                                  {"type", "0"},
                                  {"videoUrl", ""},
                                  {"voteTitles", ""}}));
    auto scheduled = kit::LocalNotificationCenter::shared()->scheduledLocalNotifications();
    ASSERT_EQ(scheduled.size(), 1u);
    const auto& reminder = scheduled[0];
    EXPECT_EQ(reminder.alertBody, "[" + title + "] 时间到了");
    EXPECT_EQ(reminder.repeatInterval, kit::CalendarUnit::day);
    EXPECT_EQ(reminder.timeZone, kit::LocalNotification::defaultTimeZoneName());
    EXPECT_EQ(reminder.soundName, kit::kLocalNotificationDefaultSoundName);
    EXPECT_EQ(reminder.applicationIconBadgeNumber, badge + 1);
    EXPECT_EQ(reminder.userInfo,
              (kit::Json{{"XQLocalNotiName", "XQClockInLocalNoti"}, {"XQLocalNotiId", "5005"}, {"pt", 9}}));

    // Delivered at 21:00 and opened while the app is inactive: the clock-in opens again.
    struct Delivered final : kit::LocalNotificationDelegate {
        void didReceiveLocalNotification(const kit::LocalNotification& n) override { received.push_back(n); }
        std::vector<kit::LocalNotification> received;
    };
    auto delivered = std::make_shared<Delivered>();
    auto center = kit::LocalNotificationCenter::shared();
    center->setDelegate(delivered);
    nav()->popToRootViewControllerAnimated(false);
    settle();
    EXPECT_FALSE(page->isMarqueeRunning());
    const double fire = *center->nextFireDate(reminder.identifier);
    const auto at = kit::date::components(fire);
    EXPECT_EQ(at.hour, 21);
    EXPECT_EQ(at.minute, 0);
    EXPECT_GT(fire, kit::Clock::now());
    EXPECT_LE(fire, kit::Clock::now() + 86400);
    advance(fire - kit::Clock::now() - 1);
    EXPECT_TRUE(delivered->received.empty());
    advance(2);
    ASSERT_EQ(delivered->received.size(), 1u);
    auto& app = kit::Application::sharedApplication();
    app.resignActive();
    delegate_->didReceiveLocalNotification(app, delivered->received[0]);
    app.becomeActive();
    settle();
    auto reopened = std::dynamic_pointer_cast<XQClockInMainViewController>(top());
    ASSERT_TRUE(reopened);
    EXPECT_NE(reopened, page);
    EXPECT_EQ(reopened->clockInId(), 5005);
    center->setDelegate({});
}

// A second visit draws from the page's cache record before the network answers, then the answer
// replaces it; the bar fades in from offset 20 over max 50 (divided by max itself).
TEST_F(ClockInMainPageTest, ShowsItsCacheBeforeTheNetworkAndFadesTheBarWithTheOffset)
{
    auto first = openMain(5005);
    ASSERT_TRUE(first && first->detail());
    letPicturesArrive();
    EXPECT_TRUE(kit::testing::screenshot(window_, shot("clockin-main")));
    const std::string title = first->detail()->detail.title;
    std::weak_ptr<XQClockInMainViewController> gone = first;
    first.reset();
    nav()->popToRootViewControllerAnimated(false);
    settle();
    EXPECT_TRUE(gone.expired()) << "a page left goes with its timer, header and cells";

    auto again = openMain(5005, false);
    ASSERT_TRUE(again);
    ASSERT_TRUE(again->detail()) << "the cached detail shows at once";
    EXPECT_EQ(again->navTitleLabel()->label()->text(), title);
    ASSERT_TRUE(again->mainPageHeaderView()->clockInModel());
    EXPECT_EQ(again->mainPageHeaderView()->clockInModel()->title, title);
    ASSERT_TRUE(answered("/clockIn/detail"));
    auto sent = requestParams("/clockIn/detail");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], (kit::Json{{"clockInId", "5005"}, {"lastId", ""}}));

    auto& table = *again->tableView();
    struct Offset {
        double y, alpha;
    };
    for (const auto& c : {Offset{0, 0}, Offset{35, 0.3}, Offset{50, 0.6}, Offset{51, 1}}) {
        SCOPED_TRACE(c.y);
        table.setContentOffset({0, c.y});
        settle();
        EXPECT_NEAR(again->customBar()->bgView()->alpha(), c.alpha, 1e-9);
    }
    EXPECT_NEAR(again->mainPageHeaderView()->descLabel()->alpha(), 0, 1e-9) << "hidden from offset 5 up";
}

// The marquee row shows the first of three newest records, then every 4.0 s the next: 1, 2, 0;
// leaving the page stops the ticks, coming back starts them again.
TEST_F(ClockInMainPageTest, MarqueeMovesOnEveryFourSecondsWhileThePageIsVisible)
{
    auto page = openMain(5008);
    ASSERT_TRUE(page && page->detail());
    const auto records = page->detail()->shortList;
    ASSERT_EQ(records.size(), 3u);
    auto cell = cellAt<XQMarqueeCell>(*page->tableView(), XQClockInMainViewController::marquee);
    ASSERT_EQ(cell, page->quickCell());
    auto shown = [&] { return cell->marqueeView()->titleLabel()->text(); };
    // The ticks count from the page's appearance: show it anew so that they start now.
    nav()->pushViewController(kit::create<kit::ViewController>(), false);
    runUntilIdle();
    nav()->popViewControllerAnimated(false);
    runUntilIdle();
    page->setCurrentIndex(0);
    cell->fill(records[0].trends);
    EXPECT_EQ(shown(), records[0].trends.userInfo.userName);
    EXPECT_EQ(cell->marqueeView()->subTitleLabel()->text(), XQMarqueeCell::detailText(records[0].trends));
    size_t previous = 0;
    double sinceTick = 0;
    for (size_t expected : {1u, 2u, 0u}) {
        SCOPED_TRACE(expected);
        advance(3.9 - sinceTick);
        EXPECT_FALSE(cell->isSliding());
        EXPECT_EQ(page->currentIndex(), static_cast<int64_t>(previous));
        advance(0.1);
        EXPECT_TRUE(cell->isSliding());
        sinceTick = XQMarqueeCell::kSlideDuration;
        EXPECT_EQ(cell->marqueeBottomView()->titleLabel()->text(), records[expected].trends.userInfo.userName);
        advance(XQMarqueeCell::kSlideDuration);
        runUntilIdle();
        EXPECT_FALSE(cell->isSliding());
        EXPECT_EQ(page->currentIndex(), static_cast<int64_t>(expected));
        EXPECT_EQ(shown(), records[expected].trends.userInfo.userName);
        previous = expected;
    }
    nav()->pushViewController(kit::create<kit::ViewController>(), false);
    settle();
    EXPECT_FALSE(page->isMarqueeRunning());
    advance(20);
    EXPECT_EQ(page->currentIndex(), 0);
    nav()->popViewControllerAnimated(false);
    settle();
    EXPECT_TRUE(page->isMarqueeRunning());
}

// A picture check-in (rank 4): nothing is counted at the tap and the publish screen comes at once;
// only after the publish do the header, the counts (once) and the newest grid change, and only then
// are the flag and the date stored.
TEST_F(ClockInMainPageTest, PictureCheckInCountsOnceAfterItsPublish)
{
    auto page = openMain(5006);
    ASSERT_TRUE(page && page->detail());
    const auto before = *page->detail();
    ASSERT_EQ(before.detail.isImg, 1);
    ASSERT_EQ(before.my.rank, 4);
    const size_t events0 = events().size();
    const int64_t days = page->mainPageHeaderView()->consNumLabel()->number();
    const size_t newest = page->dataSource()->modelArray().size();

    tapCheckIn(page);
    settle();
    EXPECT_EQ(eventsSince(events0), (std::vector<Event>{{"clockIn", R"({"version_2":"clockInPic"})"}}));
    ASSERT_TRUE(publishScreen()) << "the publish screen comes at the tap";
    EXPECT_EQ(page->detail()->my.num, before.my.num);
    EXPECT_EQ(page->detail()->isClockIn, 0);
    EXPECT_FALSE(page->mainPageHeaderView()->isClockIn());
    EXPECT_FALSE(page->dataSource()->modelDict().count(XQClockInMainViewController::kClockInDateKey));

    // The publish screen reports its published record and closes (its own tests cover the upload).
    ATTrendModel published = before.list.empty() ? ATTrendModel() : before.list.front().trends;
    published.trendId = 123456;
    page->publishClockInViewControllerDidSucceed(published);
    nav()->dismissViewController(false);
    settle();
    EXPECT_TRUE(page->mainPageHeaderView()->isClockIn());
    EXPECT_EQ(page->mainPageHeaderView()->consNumLabel()->number(), days + 1);
    EXPECT_EQ(page->detail()->my.num, before.my.num + 1);
    EXPECT_EQ(page->detail()->isClockIn, 1);
    EXPECT_TRUE(page->dataSource()->modelDict().count(XQClockInMainViewController::kClockInDateKey));
    ASSERT_EQ(page->dataSource()->modelArray().size(), newest + 1);
    EXPECT_EQ(page->dataSource()->modelArray().front().as<ATTrendCoterieModel>()->trends.trendId, 123456);
    EXPECT_TRUE(page->clockedInToday());
    EXPECT_EQ(page->mainPageHeaderView()->backgroundColor(), colorFromHex(0x8E0D30)) << "the picture colours";
    page->tableView()->setContentOffset({0, 260});
    letPicturesArrive();
    EXPECT_TRUE(kit::testing::screenshot(window_, shot("clockin-main-done")));
}

// The six sections from a cached detail (a clock-in the server no longer knows keeps its cache):
// the own place's row and band by rank, the hottest in rows of three, the newest in rows of two.
TEST_F(ClockInMainPageTest, SectionsFollowTheCachedDetail)
{
    struct Case {
        int32_t rank;
        int64_t ownRows;
        double band;
    };
    int64_t clockInId = 7770;
    for (const auto& c : {Case{2, 0, 0}, Case{4, 1, 0}, Case{5, 1, 21}, Case{0, 1, 21}}) {
        SCOPED_TRACE(c.rank);
        cacheDetail(++clockInId, detailOf(static_cast<int32_t>(clockInId), c.rank, 4, 0), 5);
        auto page = openMain(clockInId);
        ASSERT_TRUE(page && page->detail()) << "a refused detail keeps the cache";
        auto& table = *page->tableView();
        EXPECT_EQ(page->numberOfSectionsInTableView(table), 6);
        EXPECT_EQ(page->numberOfRowsInSection(table, XQClockInMainViewController::ownPlace), c.ownRows);
        EXPECT_DOUBLE_EQ(*page->heightForHeaderInSection(table, XQClockInMainViewController::ownPlace), c.band);
        EXPECT_EQ(page->numberOfRowsInSection(table, XQClockInMainViewController::topPlaces), 3);
        EXPECT_EQ(page->numberOfRowsInSection(table, XQClockInMainViewController::marquee), 0);
        EXPECT_EQ(page->numberOfRowsInSection(table, XQClockInMainViewController::hottest), 2);
        EXPECT_DOUBLE_EQ(*page->heightForHeaderInSection(table, XQClockInMainViewController::hottest), 33);
        EXPECT_EQ(page->numberOfRowsInSection(table, XQClockInMainViewController::newest), 3);
        auto hot = cellAt<XQSimpleStyleCell>(table, XQClockInMainViewController::hottest, 1);
        ASSERT_TRUE(hot);
        EXPECT_EQ(hot->index(), 3);
        auto last = cellAt<XQLessStyleCell>(table, XQClockInMainViewController::newest, 2);
        ASSERT_TRUE(last);
        EXPECT_TRUE(last->leftModel());
        EXPECT_FALSE(last->rightModel());
        auto lastTop = cellAt<XQClockInUserRankCell>(table, XQClockInMainViewController::topPlaces, 2);
        ASSERT_TRUE(lastTop);
        EXPECT_TRUE(lastTop->line()->isHidden());
        nav()->popToRootViewControllerAnimated(false);
        settle();
    }
}

// A quick record the server refuses takes the check-in back (flag, date, counts, header, tint) with
// the server's message, and schedules no reminder.
TEST_F(ClockInMainPageTest, ARefusedQuickRecordTakesTheCheckInBack)
{
    sandbox_->server().router().replace("POST", "/trend/add", sandbox::Access::signed_, [](sandbox::Context&) {
        return sandbox::Reply::fail(1001, "打卡失败，请稍后再试");
    });
    auto page = openMain(5005);
    ASSERT_TRUE(page && page->detail());
    const auto before = *page->detail();
    const int64_t days = page->mainPageHeaderView()->consNumLabel()->number();
    tapCheckIn(page);
    advance(1.3);
    settle();
    auto publish = publishScreen();
    ASSERT_TRUE(publish);
    ASSERT_TRUE(kiv_test::tapBackItem(publish));
    settle();
    ASSERT_TRUE(answered("/trend/add"));
    EXPECT_EQ(page->detail()->isClockIn, 0);
    EXPECT_EQ(page->detail()->my.num, before.my.num);
    EXPECT_FALSE(page->dataSource()->modelDict().count(XQClockInMainViewController::kClockInDateKey));
    EXPECT_FALSE(page->mainPageHeaderView()->isClockIn());
    EXPECT_FALSE(page->mainPageHeaderView()->confirmButton()->isSelected());
    EXPECT_EQ(page->mainPageHeaderView()->consNumLabel()->number(), days);
    EXPECT_EQ(page->customBar()->bgView()->blurTintColor(), page->mainPageHeaderView()->bgNormalColor());
    auto toasts = KQUtil::recentToasts();
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back(), "打卡失败，请稍后再试");
    EXPECT_TRUE(kit::LocalNotificationCenter::shared()->scheduledLocalNotifications().empty());
    EXPECT_FALSE(page->clockedInToday());
}

// The stored check-in counts as today only on the same calendar day: the same day of the month a
// month earlier opens unchecked.
TEST_F(ClockInMainPageTest, ACheckInCountsAsTodayOnlyOnTheSameCalendarDay)
{
    auto now = kit::date::components(kit::date::now());
    auto monthBefore = now;
    monthBefore.day = std::min(now.day, 28);
    monthBefore.month = now.month == 1 ? 12 : now.month - 1;
    monthBefore.year = now.month == 1 ? now.year - 1 : now.year;
    struct Case {
        kit::Date at;
        bool today;
    };
    int64_t clockInId = 7790;
    for (const auto& c : {Case{*kit::date::fromComponents(monthBefore), false}, Case{kit::date::now(), true}}) {
        SCOPED_TRACE(c.today);
        auto detail = detailOf(static_cast<int32_t>(++clockInId), 5, 0, 0);
        detail.isClockIn = 1;
        cacheDetail(clockInId, detail, 0, c.at);
        auto page = openMain(clockInId);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->clockedInToday(), c.today);
        EXPECT_EQ(page->mainPageHeaderView()->isClockIn(), c.today);
        EXPECT_EQ(page->mainPageHeaderView()->backgroundColor(), c.today ? page->mainPageHeaderView()->bgSelectedColor()
                                                                         : page->mainPageHeaderView()->bgNormalColor());
        nav()->popToRootViewControllerAnimated(false);
        settle();
    }
}

} // namespace
} // namespace clockin_test

namespace clockin_test {
namespace {

// A quick check-in counted at the tap and then published with pictures counts once: the publish
// only brings its record.
TEST_F(ClockInMainPageTest, AQuickCheckInPublishedWithPicturesCountsOnce)
{
    auto page = openMain(5005);
    ASSERT_TRUE(page && page->detail());
    const auto before = *page->detail();
    const int64_t days = page->mainPageHeaderView()->consNumLabel()->number();
    const size_t newest = page->dataSource()->modelArray().size();
    ASSERT_TRUE(tapView(page->mainPageHeaderView()->confirmButton()));
    advance(1.3);
    settle();
    ATTrendModel published;
    published.trendId = 654321;
    page->publishClockInViewControllerDidSucceed(published);
    nav()->dismissViewController(false);
    settle();
    EXPECT_EQ(page->detail()->my.num, before.my.num + 1);
    EXPECT_EQ(page->mainPageHeaderView()->consNumLabel()->number(), days + 1);
    ASSERT_EQ(page->dataSource()->modelArray().size(), newest + 1);
    EXPECT_EQ(page->dataSource()->modelArray().front().as<ATTrendCoterieModel>()->trends.trendId, 654321);
}

} // namespace
} // namespace clockin_test
