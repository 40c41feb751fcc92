// The hot page of the trends home against the sandbox: its sections, the refresh rule and the tip,
// errors, the routes of banners, hot topics and trend cards, the answers to the swipe container; and
// the guest home's hottest-topics and recommended-trends rows.
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/Controller/Trends/TrendsFixture.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/PlaceholderPixels.h"

#include "Controller/Login/XQGuestViewController.h"
#include "Controller/Trends/XQThredsListViewController.h"
#include "Controller/Trends/XQThredsViewController.h"
#include "Controller/Trends/XQTrendsHotCategoryViewController.h"
#include "Util/XQMarginManager.h"
#include "View/Base/XQSimpleStyleCell.h"
#include "View/Base/XQSimpleStyleView.h"
#include "core/RZAutoCodingWarp.h"
#include "core/ScreenRouter.h"
#include "tests/support/NamedScreen.h"
#include "shell/KivAppDelegate.h"
#include "ui/XQClassName.h"
#include "View/Discover/XQHotForumAndClockInCell.h"
#include "kit/base/Date.h"
#include "kit/testing/Finder.h"
#include "kit/testing/Screenshot.h"
#include "kit/net/HttpSession.h"
#include "kit/base/Dispatch.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ImageView.h"
#include "ui/XQBannerView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "ui/XQWebViewController.h"

namespace {

// The keys a screen is opened by, each with its value: a typed route also hands the screen its
// (here empty) record beside the id, which the screen reads only when it carries an id.
void expectOpenedWith(const kit::Json& opened, const kit::Json& expected)
{
    ASSERT_TRUE(opened.is_object()) << opened.dump();
    for (const auto& [key, value] : expected.items()) {
        ASSERT_TRUE(opened.contains(key)) << key << " missing from " << opened.dump();
        EXPECT_EQ(opened[key], value) << key;
    }
}

using kiv_test::Event;
using trends_test::TrendsTest;

// What the router was asked for: the class name and the parameters.
struct Opened {
    std::string className;
    kit::Json parameters;
};

class HotPageTest : public TrendsTest {
protected:
    void TearDown() override
    {
        ScreenRouter::shared().resetForTesting();
        TrendsTest::TearDown();
    }

    // The trends home on the host stack with the hot page's first page loaded.
    std::shared_ptr<XQTrendsHotCategoryViewController> showHot()
    {
        sandbox(10001);
        home_ = XQThredsViewController::init();
        push(home_);
        auto hot = home_->hotCategoryController();
        // A cap on waiting for the sandbox's answer, generous for a loaded machine.
        EXPECT_TRUE(waitFor([&] { return hot->isFirstRequestDone() && idle(*hot); }));
        settle();
        return hot;
    }

    // Screenshots: every picture on screen has been asked for (a view made since the last layout,
    // as the banner remade for a new first page, asks when it is laid out), downloaded, prepared on
    // the background queue and shown, video covers included.
    void letPicturesArrive() { EXPECT_TRUE(TrendsTest::letPicturesArrive(window_)); }

    static bool idle(XQTrendsHotCategoryViewController& hot)
    {
        return !hot.isRequestFirstPage() && !hot.isRequestNextPage();
    }

    // Records what each named screen is opened with; a stand-in is pushed for it.
    void recordOpenings(const std::vector<std::string>& classNames)
    {
        for (const auto& name : classNames) {
            ScreenRouter::shared().registerScreen(name, [this, name](const kit::Json& parameters) {
                opened_.push_back({name, parameters});
                return std::shared_ptr<kit::ViewController>(kit::create<NamedScreen>(name));
            });
        }
    }

    void backToHome()
    {
        nav_->popToViewController(home_, false);
        settle();
    }

    // A trend newer than every other, published by another member straight into the sandbox.
    void publishNewerTrend()
    {
        sandbox_->server().store().update("trend", [](kit::Json& doc) {
            kit::Json& trends = doc["trends"];
            int64_t top = 0;
            for (const auto& trend : trends)
                top = std::max<int64_t>(top, trend.value("trendId", int64_t{0}));
            kit::Json fresh = trends.front();
            fresh["trendId"] = top + 1;
            fresh["content"] = "刚刚发布";
            trends.push_back(std::move(fresh));
        });
    }

    std::shared_ptr<XQThredsViewController> home_;
    std::vector<Opened> opened_;
};

// --- Sections and data ------------------------------------------------------------------------------

TEST_F(HotPageTest, SectionsFollowTheFirstPageAndTheCacheShowsThemOnTheNextStart)
{
    auto hot = showHot();
    auto& table = *hot->tableView();
    auto first = sentParams("/trend/hotCategoryList").at(0);
    EXPECT_EQ(first.size(), 2u);
    EXPECT_EQ(first["maxId"], "");
    EXPECT_EQ(first["lastId"], "");
    EXPECT_FALSE(hot->newestId().empty());
    EXPECT_EQ(hot->newTrendsCount(), 0);
    EXPECT_FALSE(hot->doingUpdateTip());

    size_t newest = hot->dataSource()->modelArray().size();
    struct Section {
        int64_t section, rows;
        double rowHeight, header, footer;
    };
    double cardRow = XQSimpleStyleCell::cellHeight();
    for (const Section& s :
         {Section{0, 1, hot->bannerHeight(), 0.01, 0.01}, Section{1, 1, 110, 0.01, 0.01}, Section{2, 2, 60, 30, 0.01},
          Section{3, 2, cardRow, 40, 10}, Section{4, static_cast<int64_t>(newest / 3), cardRow, 45, 0.01}}) {
        SCOPED_TRACE(s.section);
        EXPECT_EQ(hot->numberOfRowsInSection(table, s.section), s.rows);
        EXPECT_DOUBLE_EQ(*hot->heightForRowAtIndexPath(table, kit::IndexPath::forRow(0, s.section)), s.rowHeight);
        EXPECT_DOUBLE_EQ(*hot->heightForHeaderInSection(table, s.section), s.header);
        EXPECT_DOUBLE_EQ(*hot->heightForFooterInSection(table, s.section), s.footer);
    }
    EXPECT_DOUBLE_EQ(hot->bannerHeight(), 375.0 / 3);
    auto header = [&](int64_t section) {
        auto view = hot->viewForHeaderInSection(table, section);
        return view ? kit::testing::findViewByText(view, section == 2   ? "物品"
                                                         : section == 3 ? "最热"
                                                                        : "最新")
                    : nullptr;
    };
    EXPECT_TRUE(header(2) && header(3) && header(4));
    EXPECT_TRUE(hot->viewForFooterInSection(table, 3));

    // The next page extends the newest list and sends the first page's maxId with the cursor.
    hot->requestNextPage();
    ASSERT_TRUE(waitFor([&] { return idle(*hot) && hot->dataSource()->modelArray().size() > newest; }));
    EXPECT_GE(hot->dataSource()->modelArray().size(), 40u) << "the sandbox's newest list runs past 40";
    auto next = sentParams("/trend/hotCategoryList").back();
    EXPECT_EQ(next["maxId"], hot->newestId());
    EXPECT_FALSE(next["lastId"].get<std::string>().empty());
    EXPECT_EQ(hot->trendModelArray()->size(), hot->dataSource()->modelArray().size());
    // The card rows share one list per section (a row shows three of it), the newest one with the
    // next page in it.
    auto cardsOf = [&](int64_t row, int64_t section) {
        auto cell = std::dynamic_pointer_cast<XQSimpleStyleCell>(
            hot->cellForRowAtIndexPath(table, kit::IndexPath::forRow(row, section)));
        return cell ? cell->cateModels() : nullptr;
    };
    for (int64_t section : {3, 4}) {
        SCOPED_TRACE(section);
        auto firstRow = cardsOf(0, section);
        ASSERT_TRUE(firstRow);
        EXPECT_EQ(cardsOf(1, section), firstRow);
    }
    EXPECT_EQ(cardsOf(0, 4)->size(), hot->dataSource()->modelArray().size());
    std::set<int32_t> kinds;
    for (const auto& row : *hot->trendModelArray())
        kinds.insert(row->type);
    EXPECT_EQ(kinds, (std::set<int32_t>{0, 3, 8})) << "trends, posts and a live room";

    // A new page with the server down: the cached lists show at once.
    size_t cachedRows = hot->dataSource()->modelArray().size();
    auto banners = hot->bannerArray().size();
    nav_->popToRootViewControllerAnimated(false);
    home_.reset();
    settle();
    sandbox_->server().setFault("/trend/hotCategoryList", sandbox::Fault{sandbox::Fault::Kind::http500});
    auto again = XQThredsViewController::init();
    push(again);
    auto cached = again->hotCategoryController();
    EXPECT_EQ(cached->dataSource()->modelArray().size(), cachedRows);
    EXPECT_EQ(cached->bannerArray().size(), banners);
    EXPECT_EQ(cached->numberOfRowsInSection(*cached->tableView(), 3), 2);
    EXPECT_FALSE(cached->isFirstRequestDone());
}

// The card rows of the hottest and newest sections follow the screen's width, one after another in
// the same run: three cards 2 apart from 10 in, none cut off at the right.
TEST_F(HotPageTest, CardRowsFollowEachScreenWidth)
{
    auto saved = XQMarginManager::sharedInstance();
    struct Width {
        kit::Screen::Preset preset;
        double screen, side;
    };
    for (const Width& c : {Width{kit::Screen::Preset::standard, 375, 117}, Width{kit::Screen::Preset::compact, 320, 98},
                           Width{kit::Screen::Preset::large, 414, 130}}) {
        SCOPED_TRACE(c.screen);
        kit::Screen::configureMain(c.preset);
        XQMarginManager::sharedInstance() = XQMarginManager(c.screen);
        openHostWindow();
        auto hot = showHot();
        auto& table = *hot->tableView();
        for (int64_t section : {3, 4}) {
            SCOPED_TRACE(section);
            EXPECT_DOUBLE_EQ(*hot->heightForRowAtIndexPath(table, kit::IndexPath::forRow(0, section)), c.side + 2);
            auto cell = std::dynamic_pointer_cast<XQSimpleStyleCell>(
                hot->cellForRowAtIndexPath(table, kit::IndexPath::forRow(0, section)));
            ASSERT_TRUE(cell);
            cell->setFrame({0, 0, c.screen, c.side + 2});
            cell->contentView()->setFrame({0, 0, c.screen, c.side + 2});
            cell->layoutIfNeeded();
            auto cards = cell->simpleViews();
            ASSERT_EQ(cards.size(), 3u);
            EXPECT_DOUBLE_EQ(cards[0]->frame().origin.x, 10);
            EXPECT_DOUBLE_EQ(cards[2]->frame().size.width, c.side);
            EXPECT_DOUBLE_EQ(cards[2]->frame().origin.x + c.side, 10 + 3 * c.side + 4);
            EXPECT_LE(cards[2]->frame().origin.x + c.side, c.screen - 10);
        }
        nav_->popToRootViewControllerAnimated(false);
        home_.reset();
        settle();
    }
    kit::Screen::configureMain(kit::Screen::Preset::standard);
    XQMarginManager::sharedInstance() = saved;
}

TEST_F(HotPageTest, EmptyListsGiveNoRowsButKeepTheirSpace)
{
    auto hot = showHot();
    sandbox_->server().store().update("trend", [](kit::Json& doc) { doc["hotCategories"] = kit::Json::array(); });
    sandbox_->server().store().update("goods", [](kit::Json& doc) { doc["goods"] = kit::Json::array(); });
    hot->requestFirstPage();
    ASSERT_TRUE(waitFor([&] { return idle(*hot) && hot->categoryListArray().empty(); }));
    auto& table = *hot->tableView();
    EXPECT_EQ(hot->numberOfRowsInSection(table, 3), 0);
    EXPECT_FALSE(hot->viewForHeaderInSection(table, 3));
    EXPECT_FALSE(hot->viewForFooterInSection(table, 3));
    EXPECT_DOUBLE_EQ(*hot->heightForHeaderInSection(table, 3), 40);
    EXPECT_DOUBLE_EQ(*hot->heightForFooterInSection(table, 3), 10);
    EXPECT_EQ(hot->numberOfRowsInSection(table, 2), 0);
    EXPECT_DOUBLE_EQ(*hot->heightForHeaderInSection(table, 2), 0);
    EXPECT_FALSE(hot->viewForHeaderInSection(table, 2));

    // The hottest arrow with no category records its event and opens nothing.
    size_t depth = nav_->viewControllers().size();
    hot->moreHotTrendsTaped();
    settle();
    EXPECT_EQ(nav_->viewControllers().size(), depth);
    EXPECT_EQ(events().back(), (Event{"hotPage", R"({"version_2":"moreHot"})"}));
}

// --- Refresh rule, tip and errors -------------------------------------------------------------------

TEST_F(HotPageTest, RefreshesOnlyOnTheHomeAfterMoreThanFiveMinutes)
{
    auto hot = showHot();
    hot->setIsInMainScreen(true);
    // The age is counted from the stamp the first page left in the cache; settling the page's
    // animations after it arrived may already have moved the clock on.
    auto& cache = hot->dataSource()->modelDict();
    ASSERT_TRUE(cache.count("UPDATETIME") && cache.at("UPDATETIME").json());
    const double age = (kit::date::now() - 978307200) - cache.at("UPDATETIME").json()->get<double>();
    ASSERT_GE(age, 0);
    ASSERT_LT(age, 300);
    // A refresh shows as the first page being asked for at once.
    struct Step {
        const char* what;
        double advance;
        bool refreshes;
    };
    for (const Step& s :
         {Step{"fresh data", 0, false}, Step{"299.999 s", 299.999 - age, false}, Step{"300.5 s", 0.501, true}}) {
        SCOPED_TRACE(s.what);
        advance(s.advance);
        hot->updateIfNeed();
        EXPECT_EQ(hot->isRequestFirstPage(), s.refreshes);
        ASSERT_TRUE(waitFor([&] { return idle(*hot); }));
    }

    // Not the page shown: no refresh however old the data; becoming the page shown runs the check.
    advance(400);
    hot->setIsInMainScreen(false);
    hot->updateIfNeed();
    EXPECT_FALSE(hot->isRequestFirstPage());
    hot->setIsInMainScreen(true);
    EXPECT_TRUE(hot->isRequestFirstPage());
    ASSERT_TRUE(waitFor([&] { return idle(*hot); }));

    // Back from the swipe container opened on a newest item: skipped once, then refreshed.
    advance(400);
    hot->showTrendsDetailFromTrendsHotCategoryCell(*hot->trendModelArray()->at(0));
    settle();
    hot->updateIfNeed(); // the container is on top: the home is covered
    EXPECT_FALSE(hot->isRequestFirstPage());
    backToHome(); // the home forwards its appearance: the check skips once
    EXPECT_FALSE(hot->isRequestFirstPage());
    hot->updateIfNeed();
    EXPECT_TRUE(hot->isRequestFirstPage());
    ASSERT_TRUE(waitFor([&] { return idle(*hot); }));
}

TEST_F(HotPageTest, TheTipFollowsOnlyAFirstPageWithNewTrends)
{
    auto hot = showHot();
    EXPECT_FALSE(hot->doingUpdateTip()) << "count 0: no tip";
    publishNewerTrend();
    publishNewerTrend();
    hot->requestFirstPage();
    ASSERT_TRUE(waitFor([&] { return idle(*hot); }));
    EXPECT_EQ(hot->newTrendsCount(), 2);
    EXPECT_TRUE(hot->doingUpdateTip());
    EXPECT_EQ(hot->updateTipView()->titleForState(kit::ControlState::normal), "为你推荐了 2 条新内容");
    EXPECT_EQ(hot->updateTipView()->transform(), kit::AffineTransform::makeTranslation(0, 94));
    struct Sample {
        double at;
        bool running;
    };
    double now = 0;
    for (const Sample& s : {Sample{0.6, true}, Sample{4.4, true}, Sample{5.1, false}}) {
        advance(s.at - now);
        now = s.at;
        EXPECT_EQ(hot->doingUpdateTip(), s.running) << s.at;
    }
    EXPECT_EQ(hot->updateTipView()->transform(), kit::AffineTransform::identity());

    // A later page, and a failed first page, keep the count but show no tip.
    hot->requestNextPage();
    ASSERT_TRUE(waitFor([&] { return idle(*hot); }));
    EXPECT_FALSE(hot->doingUpdateTip());
    sandbox_->server().setFault("/trend/hotCategoryList", sandbox::Fault{sandbox::Fault::Kind::http500});
    hot->requestFirstPage();
    ASSERT_TRUE(waitFor([&] { return idle(*hot); }));
    EXPECT_FALSE(hot->doingUpdateTip());
    EXPECT_EQ(hot->newTrendsCount(), 2);
}

TEST_F(HotPageTest, ARefusedOrTimedOutPageKeepsRowsAndCursor)
{
    auto hot = showHot();
    hot->requestNextPage();
    ASSERT_TRUE(waitFor([&] { return idle(*hot) && hot->currentPage() == 3; }));
    size_t rows = hot->dataSource()->modelArray().size();
    std::string cursor = hot->lastId();
    std::string newestId = hot->newestId();
    size_t banners = hot->bannerArray().size();
    // A server error, a connection closed before the body and a broken answer.
    for (auto kind : {sandbox::Fault::Kind::http500, sandbox::Fault::Kind::drop, sandbox::Fault::Kind::malformedJson}) {
        sandbox_->server().setFault("/trend/hotCategoryList", sandbox::Fault{kind});
        for (bool firstPage : {true, false}) {
            SCOPED_TRACE(firstPage);
            if (firstPage)
                hot->requestFirstPage();
            else
                hot->requestNextPage();
            ASSERT_TRUE(waitFor([&] { return idle(*hot); }));
            EXPECT_EQ(hot->dataSource()->modelArray().size(), rows);
            EXPECT_EQ(hot->trendModelArray()->size(), rows);
            EXPECT_EQ(hot->lastId(), cursor);
            EXPECT_EQ(hot->newestId(), newestId);
            EXPECT_EQ(hot->bannerArray().size(), banners);
        }
    }
}

// --- Routes -------------------------------------------------------------------------------------------

TEST_F(HotPageTest, BannersRouteByTheirRecordsKey)
{
    auto hot = showHot();
    recordOpenings({"XQTrendsTopicDetailViewController", "XQMyPageViewController", "XQTrendsDetailViewController",
                    "XQNewsContentViewController", "XQIdentifyHomeController", "XQPostsWarpViewController",
                    "XQPostsDetailViewController", "XQGoodsDetailFrameViewController", "XQClockInMainViewController",
                    "XQLiveRoomTempViewController"});
    ASSERT_EQ(hot->bannerArray().size(), 11u);
    struct Case {
        int64_t key;
        std::string val;
        std::string opens; // "" = the in-app web screen
        kit::Json parameters;
        std::vector<Event> after; // events after the banner's own
    };
    std::vector<Case> cases = {
        {1, "7001", "XQTrendsTopicDetailViewController", {{"topicId", 7001}}, {}},
        {2,
         "10002",
         "XQMyPageViewController",
         {{"userId", 10002}},
         {{"hotPage", R"({"version_1":"activeUserAvant"})"}}},
        {3,
         "2001",
         "XQTrendsDetailViewController",
         {{"trendId", 2001}},
         {{"hotPage", R"({"version_1":"hotTrendPhoto"})"}}},
        {4, "5001", "XQNewsContentViewController", {{"newsId", 5001}}, {}},
        {5, "https://www.kiv-app.com/activity/summer", "", nullptr, {}},
        {6, "", "XQIdentifyHomeController", kit::Json::object(), {}},
        {7, "4001", "XQPostsWarpViewController", {{"forumId", 4001}}, {}},
        {8, "4101", "XQPostsDetailViewController", {{"postsId", 4101}}, {}},
        {9, "3001", "XQGoodsDetailFrameViewController", {{"goodsId", 3001}, {"title", ""}}, {}},
        {10, "1", "XQClockInMainViewController", {{"clockInId", 1}}, {}},
        {11,
         "25",
         "XQLiveRoomTempViewController",
         {{"roomId", 25}},
         {{"live", R"({"version_2":"bannerEnterRoom_25"})"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const ATBannerModel& banner = hot->bannerArray().at(static_cast<size_t>(c.key - 1));
        ASSERT_EQ(banner.key, c.key);
        opened_.clear();
        size_t eventsBefore = events().size();
        // The tap's own key is not the route: the record's is.
        hot->bannerViewTapedBanner(banner.bannerId, 99, c.val);
        settle();
        auto recorded = events();
        ASSERT_EQ(recorded.size(), eventsBefore + 1 + c.after.size());
        EXPECT_EQ(recorded[eventsBefore],
                  (Event{"hotPage", kit::Json{{"version_1", "banner[" + banner.title + "]"}}.dump()}));
        for (size_t i = 0; i < c.after.size(); ++i)
            EXPECT_EQ(recorded[eventsBefore + 1 + i], c.after[i]);
        if (c.opens.empty()) {
            EXPECT_TRUE(std::dynamic_pointer_cast<XQWebViewController>(nav_->topViewController()));
        } else {
            ASSERT_EQ(opened_.size(), 1u);
            EXPECT_EQ(opened_[0].className, c.opens);
            expectOpenedWith(opened_[0].parameters, c.parameters);
        }
        backToHome();
    }

    // A value that is no exact id opens nothing: "12a" is not item 12, "abc" not item 0.
    for (int64_t key : {1, 2, 3, 4, 7, 8, 9, 10, 11}) {
        for (const char* val : {"12a", "abc", "", " 12", "-3", "+5", "99999999999999999999"}) {
            SCOPED_TRACE(std::to_string(key) + " \"" + val + "\"");
            const ATBannerModel& banner = hot->bannerArray().at(static_cast<size_t>(key - 1));
            opened_.clear();
            hot->bannerViewTapedBanner(banner.bannerId, 99, val);
            settle();
            EXPECT_TRUE(opened_.empty());
            EXPECT_EQ(nav_->topViewController(), home_);
            backToHome();
        }
    }
}

TEST_F(HotPageTest, AWebBannerOpensOnlyWebAddresses)
{
    auto hot = showHot();
    ASSERT_EQ(hot->bannerArray().size(), 11u);
    const ATBannerModel& web = hot->bannerArray().at(4);
    ASSERT_EQ(web.key, 5);
    struct Case {
        const char* value;
        bool opens;
    };
    for (const Case& c : {Case{"https://www.kiv-app.com/a", true}, Case{"HTTP://www.kiv-app.com/b", true},
                          Case{"javascript:alert(1)", false}, Case{"file:///etc/passwd", false},
                          Case{"kiv://settings", false}, Case{"http://", false}, Case{"", false}}) {
        SCOPED_TRACE(c.value);
        size_t depth = nav_->viewControllers().size();
        size_t eventsBefore = events().size();
        hot->bannerViewTapedBanner(web.bannerId, 5, c.value);
        settle();
        EXPECT_EQ(nav_->viewControllers().size(), depth + (c.opens ? 1 : 0));
        EXPECT_EQ(events().size(), eventsBefore + 1) << "the banner's event is recorded either way";
        backToHome();
    }
    // A banner id that is not in the list does nothing and records nothing.
    size_t eventsBefore = events().size();
    size_t depth = nav_->viewControllers().size();
    hot->bannerViewTapedBanner(999, 5, "https://www.kiv-app.com/a");
    settle();
    EXPECT_EQ(nav_->viewControllers().size(), depth);
    EXPECT_EQ(events().size(), eventsBefore);
}

// The arrow of the clock-ins row opens the clock-in list the clock-in feature registers at start-up.
TEST_F(HotPageTest, TheClockInsArrowOpensTheClockInList)
{
    registerFeatures(); // as the program does at launch
    auto hot = showHot();
    ASSERT_TRUE(kiv_test::tapView(kit::testing::findViewByText(window_, "热门")));
    advance(1.0); // the page scrolls into place
    settle();
    auto table = hot->tableView();
    const auto path = kit::IndexPath::forRow(0, 1);
    table->scrollToRowAtIndexPath(path, kit::TableViewScrollPosition::middle, false);
    table->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<XQHotForumAndClockInCell>(table->cellForRowAtIndexPath(path));
    ASSERT_TRUE(cell);
    const size_t depth = nav_->viewControllers().size();
    ASSERT_TRUE(kiv_test::tapView(cell->arrowButton()));
    settle();
    ASSERT_EQ(nav_->viewControllers().size(), depth + 1);
    auto shown = nav_->topViewController();
    const kit::ViewController& screen = *shown;
    EXPECT_EQ(XQClassName(typeid(screen)), "XQClockInListViewController");
    EXPECT_EQ(shown->title(), "全部版块");
}

// The hot row's topics and clock-ins, tapped where a member taps them, open what the row shows:
// the topic by its type, the clock-in's main page with its event.
TEST_F(HotPageTest, TheHotRowsTopicsAndClockInsOpenWhatTheyShow)
{
    registerFeatures(); // as the program does at launch
    auto hot = showHot();
    ASSERT_TRUE(kiv_test::tapView(kit::testing::findViewByText(window_, "热门")));
    advance(1.0); // the page scrolls into place
    settle();
    recordOpenings({"XQTrendsTopicDetailViewController", "XQTrendsDetailViewController", "XQPostsWarpViewController",
                    "XQPostsDetailViewController", "XQClockInMainViewController"});
    auto table = hot->tableView();
    const auto path = kit::IndexPath::forRow(0, 1);
    auto rowCell = [&] {
        table->scrollToRowAtIndexPath(path, kit::TableViewScrollPosition::middle, false);
        table->layoutIfNeeded();
        return std::dynamic_pointer_cast<XQHotForumAndClockInCell>(table->cellForRowAtIndexPath(path));
    };
    auto cell = rowCell();
    ASSERT_TRUE(cell);
    ASSERT_GE(cell->topicArr().size(), 2u);
    ASSERT_GE(cell->clockInArr().size(), 2u);
    static const char* const kTopicScreens[] = {"XQTrendsTopicDetailViewController", "XQTrendsDetailViewController",
                                               "XQPostsWarpViewController", "XQPostsDetailViewController"};
    struct Case {
        std::function<std::shared_ptr<kit::View>(XQHotForumAndClockInCell&)> target;
        bool clockIn;
        size_t index;
    };
    for (const Case& c :
         {Case{[](XQHotForumAndClockInCell& row) { return std::static_pointer_cast<kit::View>(row.topicFirLabel()); },
               false, 0},
          Case{[](XQHotForumAndClockInCell& row) { return std::static_pointer_cast<kit::View>(row.topicSndLabel()); },
               false, 1},
          Case{[](XQHotForumAndClockInCell& row) { return row.leftClockEventView(); }, true, 0},
          Case{[](XQHotForumAndClockInCell& row) { return row.rightClockEventView(); }, true, 1}}) {
        SCOPED_TRACE(c.index + (c.clockIn ? 2 : 0));
        opened_.clear();
        cell = rowCell();
        ASSERT_TRUE(cell);
        size_t recorded = events().size();
        ASSERT_TRUE(kiv_test::tapView(c.target(*cell)));
        settle();
        ASSERT_EQ(opened_.size(), 1u);
        if (c.clockIn) {
            const auto& shown = cell->clockInArr()[c.index];
            EXPECT_EQ(opened_[0].className, "XQClockInMainViewController");
            expectOpenedWith(opened_[0].parameters, {{"clockInId", shown.clockInId}});
            ASSERT_EQ(events().size(), recorded + 1);
            EXPECT_EQ(events().back(), (Event{"clockIn", R"({"version_2":"hotClockIn"})"}));
        } else {
            const auto& shown = cell->topicArr()[c.index];
            ASSERT_GE(shown.type, 0);
            ASSERT_LE(shown.type, 3);
            EXPECT_EQ(opened_[0].className, kTopicScreens[shown.type]);
        }
        backToHome();
    }
}

TEST_F(HotPageTest, HotTopicsOpenByTheirType)
{
    auto hot = showHot();
    recordOpenings({"XQTrendsTopicDetailViewController", "XQTrendsDetailViewController", "XQPostsWarpViewController",
                    "XQPostsDetailViewController"});
    struct Case {
        int32_t type;
        std::string opens; // "" = nothing
        kit::Json parameters;
    };
    for (const Case& c : {Case{0, "XQTrendsTopicDetailViewController", {{"topicId", 77}}},
                          Case{1, "XQTrendsDetailViewController", {{"trendId", 77}}},
                          Case{2, "XQPostsWarpViewController", {{"forumId", 77}}},
                          Case{3, "XQPostsDetailViewController", {{"postsId", 77}}}, Case{4, "", nullptr}}) {
        SCOPED_TRACE(c.type);
        opened_.clear();
        ATTopicHotModel topic;
        topic.type = c.type;
        topic.unionId = 77;
        size_t depth = nav_->viewControllers().size();
        hot->hotForumAndClockInCellEnterForum(topic);
        settle();
        if (c.opens.empty()) {
            EXPECT_EQ(nav_->viewControllers().size(), depth);
            EXPECT_TRUE(opened_.empty());
        } else {
            ASSERT_EQ(opened_.size(), 1u);
            EXPECT_EQ(opened_[0].className, c.opens);
            expectOpenedWith(opened_[0].parameters, c.parameters);
        }
        backToHome();
    }
}

TEST_F(HotPageTest, HottestAndNewestCardsOpenTheirItemsWithTheirEvents)
{
    auto hot = showHot();
    recordOpenings({"XQTrendsDetailViewController", "XQPostsDetailViewController", "XQLiveRoomTempViewController"});
    auto trendItem = [](bool video) {
        ATTrendCoterieModel item;
        item.type = 0;
        item.trends.trendId = 2001;
        item.trends.videoUrl = video ? "http://127.0.0.1:9/v.mp4" : "";
        return item;
    };
    auto postItem = [](bool pictures) {
        ATTrendCoterieModel item;
        item.type = 3;
        item.posts.postsId = 4101;
        if (pictures)
            item.posts.images.emplace_back();
        return item;
    };
    ATTrendCoterieModel room;
    room.type = 8;
    room.room.roomId = 25;
    room.room.kol.userInfo.userName = "鉴定师阿杰";
    ATTrendCoterieModel unknown;
    unknown.type = 5;
    struct Case {
        const char* what;
        ATTrendCoterieModel item;
        std::string opens;
        std::vector<std::string> values; // "hotPage" values, then "live" when the item is a room
    };
    std::vector<Case> cases = {
        {"video trend", trendItem(true), "XQTrendsDetailViewController", {"trendsVideo", "hotTrends"}},
        {"picture trend", trendItem(false), "XQTrendsDetailViewController", {"hotTrends"}},
        {"post with pictures", postItem(true), "XQPostsDetailViewController", {"hotPost"}},
        {"text post", postItem(false), "XQPostsDetailViewController", {"hotText"}},
        {"live room", room, "XQLiveRoomTempViewController", {"live:hotEnterRoom_鉴定师阿杰"}},
        {"unknown kind", unknown, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        opened_.clear();
        size_t before = events().size();
        hot->showTrendsDetail(c.item);
        settle();
        auto recorded = events();
        std::vector<std::string> values;
        for (size_t i = before; i < recorded.size(); ++i) {
            auto value = kit::Json::parse(recorded[i].attributes).value("version_2", "");
            values.push_back(recorded[i].name == "live" ? "live:" + value : value);
        }
        EXPECT_EQ(values, c.values);
        if (c.opens.empty()) {
            EXPECT_TRUE(opened_.empty());
        } else {
            ASSERT_EQ(opened_.size(), 1u);
            EXPECT_EQ(opened_[0].className, c.opens);
        }
        backToHome();
    }
    // A hottest trend opens with the whole trend, not only its id.
    hot->showTrendsDetail(trendItem(false));
    settle();
    ASSERT_FALSE(opened_.empty());
    EXPECT_EQ(opened_.back().parameters["trend"]["trendId"], 2001);
    backToHome();

    // Newest items open the swipe container on their own place in the live list.
    const auto& live = *hot->trendModelArray();
    ASSERT_GE(live.size(), 9u);
    auto postAt = std::find_if(live.begin(), live.end(), [](const auto& row) { return row->type == 3; });
    ASSERT_NE(postAt, live.end());
    ATTrendCoterieModel gone = *live[0];
    gone.trends.trendId = -1;
    struct Newest {
        const char* what;
        ATTrendCoterieModel item;
        int64_t row;
    };
    for (const Newest& n :
         {Newest{"fifth card", *live[4], 4}, Newest{"a post", **postAt, static_cast<int64_t>(postAt - live.begin())},
          Newest{"no longer listed", gone, 0}}) {
        SCOPED_TRACE(n.what);
        hot->showTrendsDetailFromTrendsHotCategoryCell(n.item);
        settle();
        auto container = hot->trendsDetailRootViewController();
        ASSERT_TRUE(container);
        EXPECT_EQ(nav_->topViewController(), container);
        EXPECT_EQ(container->row(), n.row);
        EXPECT_EQ(container->trendsModelArray(), hot->trendModelArray()) << "the page's own live list";
        backToHome();
    }

    // Trends of the other kinds are found by their trend id too.
    for (int64_t kind : {2, 6, 7}) {
        SCOPED_TRACE(kind);
        auto trendAt = std::find_if(live.begin() + 1, live.end(), [](const auto& row) { return row->type == 0; });
        ASSERT_NE(trendAt, live.end());
        (*trendAt)->type = static_cast<int32_t>(kind);
        hot->showTrendsDetailFromTrendsHotCategoryCell(**trendAt);
        settle();
        auto container = hot->trendsDetailRootViewController();
        ASSERT_TRUE(container);
        EXPECT_EQ(nav_->topViewController(), container);
        EXPECT_EQ(container->row(), static_cast<int64_t>(trendAt - live.begin()));
        backToHome();
    }

    // A newest live room is no trend: it opens its own room, not the container on an unrelated card.
    auto roomAt = std::find_if(live.begin(), live.end(), [](const auto& row) { return row->type == 8; });
    ASSERT_NE(roomAt, live.end()) << "the sandbox's newest list holds a live room";
    opened_.clear();
    hot->showTrendsDetailFromTrendsHotCategoryCell(**roomAt);
    settle();
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0].className, "XQLiveRoomTempViewController");
    EXPECT_EQ(opened_[0].parameters["roomId"], (*roomAt)->room.roomId);
    EXPECT_NE(nav_->topViewController(), hot->trendsDetailRootViewController());
    backToHome();
}

TEST_F(HotPageTest, TheSwipeContainerPagesDeletesAndScrollsTheNewestList)
{
    auto hot = showHot();
    hot->showTrendsDetailFromTrendsHotCategoryCell(*hot->trendModelArray()->at(0));
    settle();
    auto container = hot->trendsDetailRootViewController();
    ASSERT_TRUE(container);
    size_t rows = hot->trendModelArray()->size();

    hot->requestNextPageFormTrendDetailRootView();
    ASSERT_TRUE(waitFor([&] { return idle(*hot) && hot->trendModelArray()->size() > rows; }));
    EXPECT_EQ(container->trendsModelArray()->size(), hot->trendModelArray()->size());
    rows = hot->trendModelArray()->size();

    // Deletions: the first trend, a post by its own id, and an id that is not there.
    auto live = hot->trendModelArray();
    auto post = *std::find_if(live->begin(), live->end(), [](const auto& row) { return row->type == 3; });
    int32_t firstTrend = live->at(0)->trends.trendId;
    struct Deletion {
        int64_t type, id;
        size_t remaining;
    };
    for (const Deletion& d : {Deletion{0, firstTrend, rows - 1}, Deletion{3, post->posts.postsId, rows - 2},
                              Deletion{0, 123456789, rows - 2}, Deletion{3, firstTrend, rows - 2}}) {
        SCOPED_TRACE(d.id);
        hot->deleteTrendCoterieType(d.type, d.id);
        EXPECT_EQ(hot->dataSource()->modelArray().size(), d.remaining);
        EXPECT_EQ(container->trendsModelArray()->size(), d.remaining);
    }

    // Scrolling: row floor(i / 3) of the newest section comes to the top when whole rows reach i.
    backToHome();
    auto& table = *hot->tableView();
    hot->scrollToTrend(7);
    double rowTop = table.rectForRowAtIndexPath(kit::IndexPath::forRow(2, 4)).origin.y;
    EXPECT_DOUBLE_EQ(table.contentOffset().y, rowTop - table.contentInset().top);

    auto& model = hot->dataSource()->modelArray();
    model.resize(10);
    hot->setTrendModelArray(model);
    table.reloadData();
    table.setContentOffset({0, -table.contentInset().top});
    hot->scrollToTrend(9); // 10 items make 3 whole rows: index 9 is in none
    EXPECT_DOUBLE_EQ(table.contentOffset().y, -table.contentInset().top);
}

// --- Guest home rows ----------------------------------------------------------------------------------

TEST_F(HotPageTest, TheGuestHomeShowsHottestTopicsAndRecommendedTrendRows)
{
    sandbox(0);
    auto guest = kit::create<XQGuestViewController>();
    push(guest);
    ASSERT_TRUE(waitFor([&] { return !guest->trendArray().empty() && !guest->isRequestFirstPage(); }));
    settle();
    auto& table = *guest->tableView();
    auto topics = std::dynamic_pointer_cast<XQTrendsHotCategoryHottestTopicCell>(
        guest->cellForRowAtIndexPath(table, kit::IndexPath::forRow(0, 2)));
    ASSERT_TRUE(topics);
    EXPECT_TRUE(topics->titleLabel()->isHidden());
    EXPECT_EQ(topics->hottestTopicArray().size(), guest->hotTopicArray().size());
    EXPECT_DOUBLE_EQ(*guest->heightForRowAtIndexPath(table, kit::IndexPath::forRow(0, 2)),
                     XQTrendsHotCategoryHottestTopicCell::suitableHeightDidHideTitle(true));

    auto hotRow = std::dynamic_pointer_cast<XQTrendsRecommendCell>(
        guest->cellForRowAtIndexPath(table, kit::IndexPath::forRow(0, 3)));
    ASSERT_TRUE(hotRow);
    EXPECT_EQ(hotRow->model1(), guest->leftHotTrendModel());
    EXPECT_EQ(hotRow->model2(), guest->rightHotTrendModel());
    double w = (375.0 - 40) / 2;
    double trendRow = *guest->heightForRowAtIndexPath(table, kit::IndexPath::forRow(0, 3));
    EXPECT_GT(trendRow, 55 + w + 18);
    EXPECT_DOUBLE_EQ(*guest->heightForRowAtIndexPath(table, kit::IndexPath::forRow(0, 5)), trendRow);

    // An odd number of further trends hides the last row's right card.
    size_t n = guest->trendArray().size();
    int64_t rows = guest->numberOfRowsInSection(table, 5);
    ASSERT_EQ(rows, static_cast<int64_t>((n + 1) / 2));
    auto last = std::dynamic_pointer_cast<XQTrendsRecommendCell>(
        guest->cellForRowAtIndexPath(table, kit::IndexPath::forRow(rows - 1, 5)));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->card(2).trendsView->isHidden(), n % 2 == 1);

    // A card opens its trend in guest mode and records whether it was one of the hot pair.
    recordOpenings({"XQTrendsDetailViewController"});
    guest->showTrendsDetail(*guest->rightHotTrendModel());
    guest->showTrendsDetail(*guest->trendArray().at(0));
    settle();
    ASSERT_EQ(opened_.size(), 2u);
    EXPECT_EQ(opened_[0].parameters["guest"], true);
    auto recorded = events();
    ASSERT_GE(recorded.size(), 2u);
    EXPECT_EQ(recorded[recorded.size() - 2], (Event{"infoPage", R"({"version_2":"trend"})"}));
    EXPECT_EQ(recorded.back(), (Event{"infoPage", R"({"version_2":"moreTrend"})"}));
}

// --- Screenshots --------------------------------------------------------------------------------------

// The hot page and the hottest category's list at the three widths.
TEST_F(HotPageTest, Screenshots)
{
    sandbox(10001);
    kiv_test::forEachScreenWidth([&](double w) {
        openHostWindow();
        home_ = XQThredsViewController::init();
        push(home_);
        auto hot = home_->hotCategoryController();
        ASSERT_TRUE(kit::testing::tapText("热门"));
        ASSERT_TRUE(waitFor([&] { return hot->isFirstRequestDone() && idle(*hot); }));
        letPicturesArrive();
        // At every width the pager stands on the hot page and the title bar marks "热门" alone.
        EXPECT_DOUBLE_EQ(home_->mainScrollView()->contentOffset().x, w);
        EXPECT_EQ(home_->selectedIndex(), 1);
        auto titles = home_->titleScrollView();
        EXPECT_EQ(titles->currentPage(), 1);
        for (size_t i = 0; i < titles->buttonArray().size(); ++i)
            EXPECT_EQ(titles->buttonArray()[i]->isSelected(), i == 1) << w << " title " << i;
        // The banner on show has its picture, not the grey stand-in it shows while the picture loads.
        auto banners = kit::testing::findViewsOfClass<XQBannerView>(window_);
        ASSERT_EQ(banners.size(), 1u);
        auto banner = banners.front()->currentImageView()->image();
        ASSERT_TRUE(banner);
        EXPECT_GT(banner->size().width, 1);
        std::string suffix = "-" + std::to_string(static_cast<int>(w)) + ".png";
        std::string path = std::string(TRENDS_SHOTS_DIR) + "/trends-hot" + suffix;
        EXPECT_TRUE(kit::testing::screenshot(window_, path));
        EXPECT_EQ(kiv::test::placeholderPixels(path), 0);

        hot->moreHotTrendsTaped();
        settle();
        auto list = std::dynamic_pointer_cast<XQThredsListViewController>(nav_->topViewController());
        ASSERT_TRUE(list);
        ASSERT_TRUE(waitFor([&] { return list->rowCount() > 0 && !list->isRequestFirstPage(); }));
        letPicturesArrive();
        path = std::string(TRENDS_SHOTS_DIR) + "/hot-category" + suffix;
        EXPECT_TRUE(kit::testing::screenshot(window_, path));
        EXPECT_EQ(kiv::test::placeholderPixels(path), 0);
        nav_->popToRootViewControllerAnimated(false);
        home_.reset();
        settle();
    });
}

} // namespace
