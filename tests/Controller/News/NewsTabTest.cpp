// The news tab in the running program: its lists by category, the title bar's events, paging
// between lists with one live list and two snapshots, the rebuild on a new configuration and the
// reload on a second tap of the tab; a list's record, cache and timed refresh, and its rows' taps.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/Controller/News/NewsFixture.h"

#include "Controller/News/XQNewsContentViewController.h"
#include "Controller/News/XQSellCalendarController.h"
#include "View/Base/XQNews2TableViewCell.h"
#include "api/client/ATInitModel.h"
#include "core/AppDelegate.h"
#include "core/RZAutoCodingWarp.h"
#include "core/XQDefaultModel.h"
#include "core/XQHttpManager.h"
#include "kit/net/HttpSession.h"
#include "tests/support/NamedScreen.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/Application.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/TableView.h"
#include "sandbox/Server.h"

namespace {

using kiv_test::tapView;

class NewsTabTest : public news_test::NewsTest {
protected:
    // Publishes a configuration whose categories are `ids` (named `prefix` + id).
    void publishCategories(const std::vector<int32_t>& ids, const std::string& prefix)
    {
        auto current = XQDefaultModel::sharedInstance().iniModel();
        auto next = std::make_shared<ATInitModel>(*current);
        next->newsTitle.clear();
        for (auto id : ids) {
            ATNewsTitleModel title;
            title.newsTitleId = id;
            title.newsTitleName = prefix + std::to_string(id);
            next->newsTitle.push_back(title);
        }
        XQDefaultModel::sharedInstance().setIniModel(next);
        kit::NotificationCenter::defaultCenter().post(kNotificationInitFinished);
        settle();
    }

    std::vector<std::string> infoPageEvents()
    {
        std::vector<std::string> out;
        for (const auto& e : events())
            if (e.name == "infoPage")
                out.push_back(e.attributes);
        return out;
    }

    // Where a finger swipes the paged area: half-way down it, in the window.
    static kit::Point pagesPoint(const std::shared_ptr<XQNewsRootViewController>& root, double widths)
    {
        auto pages = root->mainScrollView();
        const kit::Rect area = pages->convertRect(pages->bounds(), nullptr);
        return {area.minX() + widths * area.width(), area.minY() + area.height() / 2};
    }

    // A finger swipe across the paged area, from `from` to `to` (in screen widths), then the area
    // comes to rest on its page.
    void swipe(const std::shared_ptr<XQNewsRootViewController>& root, double from, double to)
    {
        kit::testing::drag(window(), pagesPoint(root, from), pagesPoint(root, to), 0.3);
        advance(1.0);
        settle();
    }

    // Swipes towards the last page, one page a swipe, until page `page` is current.
    void swipeForwardTo(const std::shared_ptr<XQNewsRootViewController>& root, int64_t page)
    {
        for (int64_t tries = 0; root->currentPage() < page && tries < 12; ++tries)
            swipe(root, 0.9, 0.1);
        ASSERT_EQ(root->currentPage(), page);
    }
};

TEST_F(NewsTabTest, TheTabShowsOneListPerCategoryAndItsTitlesRecordByIndex)
{
    launch();
    auto root = openNewsTab();
    ASSERT_TRUE(root);
    ASSERT_EQ(root->titleStringArray(),
              (std::vector<std::string>{"推荐", "球鞋", "潮流", "发售", "跑步", "球衣", "足球"}));
    ASSERT_EQ(root->controllerArray().size(), 7u);
    EXPECT_EQ(root->controllerArray()[6]->cacheFileName(), "XQNewsListController_7");
    auto sent = requestParams("/news/list");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0], kit::Json::parse(R"({"lastId": "", "limit": "20", "newsTitleId": "1"})"));
    // The first list: articles of the three designs and releases.
    auto rows = root->controllerArray()[0]->rows();
    EXPECT_EQ(rows.size(), 20u);
    bool release = false, large = false;
    for (const auto& row : rows) {
        release = release || row->type == 1;
        large = large || (row->type == 0 && row->news.type == 2);
    }
    EXPECT_TRUE(release && large);

    // The title bar's taps record the page's value by index; the eighth and later nothing.
    publishCategories({1, 2, 3, 4, 5, 6, 7, 8}, "分类");
    for (int64_t i = 0; i < 8; ++i) {
        auto button = root->titleScrollView()->buttonArray()[static_cast<size_t>(i)];
        root->titleScrollView()->adjustScrollViewContentX(button); // the member scrolls the bar to it
        settle();
        ASSERT_TRUE(tapView(button)) << i;
        settle();
    }
    EXPECT_EQ(infoPageEvents(),
              (std::vector<std::string>{R"({"version_2":"recommend"})", R"({"version_2":"basketball"})",
                                        R"({"version_2":"fashion"})", R"({"version_2":"run"})",
                                        R"({"version_2":"jersey"})", R"({"version_2":"football"})",
                                        R"({"version_2":"others"})"}));
}

TEST_F(NewsTabTest, PagingKeepsOneLiveListAndTwoSnapshots)
{
    launch();
    auto root = openNewsTab();
    ASSERT_TRUE(root);
    const double width = kit::Screen::mainScreen().bounds().size.width;
    auto pages = root->mainScrollView();
    swipeForwardTo(root, 2);
    // A swipe back let go at 1.9 widths: the area comes to rest on page 1, which is selected.
    {
        kit::testing::Finger finger(window(), pagesPoint(root, 0.3));
        for (int step = 1; step <= 6; ++step) {
            advance(0.01);
            finger.moveTo(pagesPoint(root, 0.3 + 0.1 * step / 6));
        }
        EXPECT_NEAR(pages->contentOffset().x, 1.9 * width, 1.0);
        finger.lift();
    }
    advance(1.0);
    settle();
    EXPECT_EQ(pages->contentOffset().x, width);
    EXPECT_EQ(root->currentPage(), 1);
    EXPECT_EQ(root->currentController(), root->controllerArray()[1]);
    int lists = 0;
    for (const auto& child : root->childViewControllers())
        lists += std::dynamic_pointer_cast<XQNewsListController>(child) != nullptr;
    EXPECT_EQ(lists, 1);
    EXPECT_EQ(root->leftScreenShotImageView()->superview(), root->mainScrollView());
    EXPECT_EQ(root->rightScreenShotImageView()->superview(), root->mainScrollView());
    EXPECT_EQ(root->leftScreenShotImageView()->frame().minX(), 0);
    EXPECT_EQ(root->rightScreenShotImageView()->frame().minX(), 2 * width);
    EXPECT_TRUE(root->leftScreenShotImageView()->image());
    // The live list asked for its own category when it first showed, and not again on coming back.
    ASSERT_TRUE(waitFor([&] { return !root->controllerArray()[1]->isRequestFirstPage(); }));
    int asked = 0;
    for (const auto& sent : requestParams("/news/list"))
        asked += sent["newsTitleId"] == "2";
    EXPECT_EQ(asked, 1);

    // On the last page only the left neighbour is shown.
    swipeForwardTo(root, 6);
    EXPECT_EQ(root->rightScreenShotImageView()->superview(), nullptr);
    EXPECT_EQ(root->leftScreenShotImageView()->frame().minX(), 5 * width);
    // A swipe past the last page springs back to it.
    swipe(root, 0.9, 0.1);
    EXPECT_EQ(root->currentPage(), 6);
    EXPECT_EQ(pages->contentOffset().x, 6 * width);
}

TEST_F(NewsTabTest, ANewConfigurationRebuildsOnlyWhenTheIdsOrTheirOrderChange)
{
    launch();
    auto root = openNewsTab();
    ASSERT_TRUE(root);
    swipeForwardTo(root, 2);
    auto lists = root->controllerArray();

    publishCategories({1, 2, 3, 4, 5, 6, 7}, "新名");
    EXPECT_EQ(root->controllerArray(), lists);
    // Same ids in the same order: nothing happens, the old names stay on show.
    EXPECT_EQ(root->titleStringArray()[0], "推荐");
    EXPECT_EQ(root->titleScrollView()->titleArray()[0], "推荐");

    publishCategories({2, 1, 3}, "分类");
    ASSERT_EQ(root->controllerArray().size(), 3u);
    EXPECT_NE(root->controllerArray()[0], lists[1]);
    EXPECT_EQ(root->controllerArray()[0]->typeId(), 2);
    EXPECT_EQ(root->currentPage(), 0);
    EXPECT_EQ(root->mainScrollView()->contentOffset().x, 0);
    EXPECT_EQ(root->currentController(), root->controllerArray()[0]);
    EXPECT_EQ(root->rightScreenShotImageView()->superview(), root->mainScrollView());
    EXPECT_EQ(root->leftScreenShotImageView()->superview(), nullptr);
    EXPECT_EQ(root->titleScrollView()->titleArray(), (std::vector<std::string>{"分类2", "分类1", "分类3"}));
}

TEST_F(NewsTabTest, ASecondTapOnTheTabReloadsTheCurrentList)
{
    launch();
    auto root = openNewsTab();
    ASSERT_TRUE(root);
    auto gate = std::make_shared<sandbox::Gate>();
    sandbox_->server().setFault("/news/list", sandbox::Fault{.gate = gate});
    auto list = root->controllerArray()[0];
    auto table = list->tableView();
    ASSERT_FALSE(list->dataSource()->modelArray().empty());
    const double restingInset = table->contentInset().top;
    const size_t asked = requestParams("/news/list").size();
    ASSERT_TRUE(tapTab("资讯"));
    EXPECT_TRUE(list->isRequestFirstPage());
    advance(0.1);
    // The pull indicator comes into view while the first page loads.
    EXPECT_LT(table->contentOffset().y, -70);
    ASSERT_TRUE(waitFor([&] { return gate->held() == 1; }));
    // Held open while the answer is awaited, however long it takes.
    settle();
    EXPECT_LT(table->contentOffset().y, -70);
    gate->open();
    ASSERT_TRUE(waitFor([&] { return !list->isRequestFirstPage(); }));
    // Once the answer is in, the list goes back to rest at its top.
    settle();
    EXPECT_EQ(table->contentInset().top, restingInset);
    EXPECT_EQ(table->contentOffset().y, -restingInset);
    EXPECT_EQ(requestParams("/news/list").size(), asked + 1) << "the reload asks once";
}

// The timed refresh counts from loading: a return after 599 s asks nothing, after 601 s once; a
// pull in between does not postpone it; coming back to the foreground counts the same way.
TEST_F(NewsTabTest, AListRefreshesAfterTenMinutesOnAppearingOrInTheForeground)
{
    launch();
    auto root = openNewsTab();
    ASSERT_TRUE(root);
    auto list = root->controllerArray()[0];
    auto count = [&] { return requestParams("/news/list").size(); };
    size_t first = count();
    auto reappear = [&] {
        ASSERT_TRUE(tapTab("我"));
        ASSERT_TRUE(tapTab("资讯"));
        settle();
    };
    advance(540);
    list->requestFirstPage(); // a pull at nine minutes
    ASSERT_TRUE(waitFor([&] { return !list->isRequestFirstPage(); }));
    first = count();
    advance(59);
    reappear();
    EXPECT_EQ(count(), first);
    advance(2);
    reappear();
    ASSERT_TRUE(waitFor([&] { return count() == first + 1; }));
    ASSERT_TRUE(waitFor([&] { return !list->isRequestFirstPage(); }));
    reappear();
    EXPECT_EQ(count(), first + 1);

    // On the foreground every list whose ten minutes are up asks once: the shown one and the
    // neighbour loaded for its snapshot, which has not asked since it was made. Their answers come
    // in either order.
    advance(601);
    kit::NotificationCenter::defaultCenter().post(kit::kApplicationWillEnterForegroundNotification);
    ASSERT_TRUE(waitFor([&] { return count() >= first + 3; }));
    std::multiset<std::string> asked;
    auto all = requestParams("/news/list");
    for (size_t i = first + 1; i < all.size(); ++i)
        asked.insert(kit::json::text(all[i], "newsTitleId"));
    EXPECT_EQ(asked, (std::multiset<std::string>{std::to_string(list->typeId()),
                                                 std::to_string(root->controllerArray()[1]->typeId())}));
}

// The rows of the last visit show at once from the category's record; a first page that fails
// keeps them, the cursor and the time of the last refresh.
TEST_F(NewsTabTest, CachedRowsShowFirstAndATimeoutKeepsThem)
{
    launch();
    auto root = openNewsTab();
    ASSERT_TRUE(root);
    auto list = root->controllerArray()[0];
    auto record = RZAutoCodingWarp::readFromFileName("XQNewsListController_1");
    ASSERT_EQ(record->modelArray().size(), list->rows().size());
    double stamp = record->modelDict()["UPDATETIME"].json()->get<double>();
    std::string cursor = list->lastId();

    sandbox::Fault late;
    late.delay = 5;
    sandbox_->server().setFault("/news/list", late);
    kit::net::HttpSession::Configuration impatient;
    impatient.timeoutInterval = 0.3;
    XQHttpManager::sharedInstance().setManager(kit::net::HttpSession::create(impatient));
    list->requestFirstPage();
    ASSERT_TRUE(waitFor([&] { return !list->isRequestFirstPage(); }, 300));
    EXPECT_EQ(list->rows().size(), 20u);
    EXPECT_EQ(list->lastId(), cursor);
    EXPECT_EQ(list->dataSource()->modelDict()["UPDATETIME"].json()->get<double>(), stamp);

    // A new list of the same category shows the saved rows before asking.
    auto again = XQNewsListController::initWithNewsTypeId(1);
    again->loadViewIfNeeded();
    EXPECT_EQ(again->rows().size(), 20u);
}

TEST_F(NewsTabTest, RowsOpenTheArticleTheCalendarOrTheGoodsPage)
{
    launch();
    auto root = openNewsTab();
    ASSERT_TRUE(root);
    auto list = root->controllerArray()[0];
    auto table = list->tableView();
    auto nav = newsNavigation();
    auto rowsOf = list->rows();
    auto tapRow = [&](size_t index) {
        table->scrollToRowAtIndexPath({0, static_cast<int64_t>(index)}, kit::TableViewScrollPosition::middle, false);
        settle();
        auto cell = table->cellForRowAtIndexPath({0, static_cast<int64_t>(index)});
        ASSERT_TRUE(cell);
        ASSERT_TRUE(tapView(cell));
        settle();
    };
    size_t article = 0, release = 0;
    while (rowsOf[article]->type != 0)
        ++article;
    while (rowsOf[release]->type != 1)
        ++release;
    tapRow(article);
    auto page = topOf<XQNewsContentViewController>(nav);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->newsId(), rowsOf[article]->news.newsId);
    nav->popViewControllerAnimated(false);
    settle();

    tapRow(release);
    auto calendar = topOf<XQSellCalendarController>(nav);
    ASSERT_TRUE(calendar);
    ASSERT_TRUE(calendar->sellModel());
    EXPECT_EQ(calendar->sellModel()->sellId, rowsOf[release]->sell.sellId);
    nav->popViewControllerAnimated(false);
    settle();

    // The logo of a large-picture row opens the goods page; goods without an id open nothing.
    size_t large = 0;
    while (!(rowsOf[large]->type == 0 && rowsOf[large]->news.type == 2 && !rowsOf[large]->news.goods.empty() &&
             !rowsOf[large]->news.goods[0].logo.empty()))
        ++large;
    table->scrollToRowAtIndexPath({0, static_cast<int64_t>(large)}, kit::TableViewScrollPosition::middle, false);
    settle();
    auto cell = std::dynamic_pointer_cast<XQNews2TableViewCell>(table->cellForRowAtIndexPath({0, static_cast<int64_t>(large)}));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(tapView(cell->logoButton()));
    settle();
    EXPECT_NE(nav->topViewController(), root);
    EXPECT_EQ(nav->viewControllers().size(), 2u);

    nav->popViewControllerAnimated(false);
    settle();
    list->gotoGoodsDetail(0, "AJ1");
    settle();
    EXPECT_EQ(nav->topViewController(), root);
}

} // namespace
