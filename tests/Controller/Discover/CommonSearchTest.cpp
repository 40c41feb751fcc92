// The common search as members meet it: from the discover tab's search button (the search page,
// first tab), from the news tab's bar and from the followed-goods page (the embedded search), with
// its four result lists, their empty views and the pages their rows open.
#include "tests/Controller/Discover/DiscoverFixture.h"

#include "Controller/Discover/XQCommSearchController.h"
#include "Model/Routes/GoodsRoutes.h"
#include "core/ScreenRouter.h"
#include "Controller/Discover/XQSearchContainerController.h"
#include "Controller/Forum/XQSearchTopicViewController.h"
#include "Controller/Goods/XQFollowedGoodsUpdateViewController.h"
#include "api/news/ATNewsModel.h"
#include "Controller/News/XQNewsListController.h"
#include "Controller/News/XQNewsRootViewController.h"
#include "api/goods/ATGoodsModel.h"
#include "kit/testing/TypeText.h"
#include "kit/ui/SearchBar.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Window.h"

namespace {

// Drives the launched app by taps and typed text, then reads the sandbox server's request log, the
// recorded events and the page on top. The open helpers lead to one entrance each and need
// launch() first, as they go through the app's tab bar. After a search, settledAfter() waits for
// the request and its answer, and lastParam() then tells what was asked.
class CommonSearchTest : public discover_test::DiscoverTest {
protected:
    // The common search's results under a topic search page (made by their route).
    static std::shared_ptr<XQSearchContainerController> resultsOf(const std::shared_ptr<XQSearchTopicViewController>& page)
    {
        // Gives null when the page's result controller is of another type.
        return std::dynamic_pointer_cast<XQSearchContainerController>(page->searchResultController());
    }

    // Runs until the list has no request out and `path` has been asked at least `count` times.
    bool settledAfter(const std::shared_ptr<XQCommSearchResultController>& list, const std::string& path, size_t count)
    {
        // The count is a total since the log began, so callers usually read its size first and add
        // to it. Both conditions are needed: the log alone would pass while the answer is still on
        // its way, and the flag alone would pass before the request has gone out.
        bool done = waitFor([&] {
            runUntilIdle();
            return sandbox_->requestLog(path).size() >= count && !list->isRequestFirstPage();
        });
        // Runs even when the wait has failed; the outcome goes back to the caller, who asserts it.
        settle();
        return done;
    }

    std::string lastParam(const std::string& path, const std::string& key)
    {
        auto sent = requestParams(path);
        return sent.empty() ? std::string("<none>") : kit::json::text(sent.back(), key);
    }

    // A tap on a results tab's title; the pages slide on the clock.
    bool tapTab(const std::shared_ptr<XQSearchContainerController>& results, size_t index)
    {
        bool tapped = kiv_test::tapView(results->titleScrollView()->buttonArray()[index]);
        // Half a second lets the slide to the new page end before the test goes on.
        advance(0.5);
        return tapped;
    }

    std::shared_ptr<XQSearchTopicViewController> openDiscoverSearch()
    {
        auto screen = openDiscoverTab();
        EXPECT_TRUE(screen);
        // On the discover tab's first page the bar's back-item place holds the search button, so
        // the helper for back items finds it. The cast gives null if another page came up, and the
        // tests assert on that.
        EXPECT_TRUE(kiv_test::tapView(kiv_test::backItemView(discoverNavigation())));
        settle();
        return std::dynamic_pointer_cast<XQSearchTopicViewController>(topOfDiscover());
    }

    // The news tab with its embedded search.
    std::shared_ptr<XQCommSearchController> openNewsSearch()
    {
        // Lays out the window first, so that the tap on the found title lands on current frames.
        auto bar = delegate_->tabbarController()->tabBar();
        bar->window()->layoutIfNeeded();
        EXPECT_TRUE(kit::testing::tap(kit::testing::findViewByText(bar, "资讯")));
        settle();
        auto tabs = delegate_->tabbarController()->viewControllers();
        // The tab is tapped by its title but its controller is fetched by position: the news tab
        // must stay at index 2, as the "动态" tab must stay at 0 below.
        auto nav = std::dynamic_pointer_cast<kit::NavigationController>(tabs.at(2));
        auto news = nav ? std::dynamic_pointer_cast<XQNewsRootViewController>(nav->viewControllers().front()) : nullptr;
        // The ASSERT macros return without a value and cannot stand in a helper that returns a
        // pointer. A failed check is therefore noted with EXPECT, and null goes back to the
        // caller.
        EXPECT_TRUE(news);
        if (!news)
            return nullptr;
        // The embedded search is not there as soon as the tab opens, so its creation is waited for
        // before anything is read from it.
        EXPECT_TRUE(waitFor([&] {
            runUntilIdle();
            return news->commSearchController() != nullptr;
        }));
        // The list's first page is in and the list has gone back from its pull-down for the load:
        // the search's results are laid under the bar where it rests.
        EXPECT_TRUE(waitFor([&] {
            runUntilIdle();
            const auto& lists = news->controllerArray();
            return !lists.empty() && !lists.front()->isRequestFirstPage() &&
                   !lists.front()->dataSource()->modelArray().empty();
        }));
        settle();
        return std::dynamic_pointer_cast<XQCommSearchController>(news->commSearchController());
    }
    // The followed-goods page as the follow feed's goods row opens it (by its route, on the first
    // tab), its search at the head of its table.
    std::shared_ptr<XQCommSearchController> openFollowedGoodsSearch()
    {
        auto bar = delegate_->tabbarController()->tabBar();
        bar->window()->layoutIfNeeded();
        EXPECT_TRUE(kit::testing::tap(kit::testing::findViewByText(bar, "动态")));
        settle();
        auto tabs = delegate_->tabbarController()->viewControllers();
        auto nav = std::dynamic_pointer_cast<kit::NavigationController>(tabs.at(0));
        EXPECT_TRUE(nav);
        if (!nav)
            return nullptr;
        // The route is opened directly, with the tab's first page as the source, so the test does
        // not depend on a goods row being in the feed.
        ScreenRouter::shared().open(XQFollowedGoodsUpdateRoute{}, nav->viewControllers().front().get());
        settle();
        auto page = std::dynamic_pointer_cast<XQFollowedGoodsUpdateViewController>(nav->topViewController());
        EXPECT_TRUE(page);
        if (!page)
            return nullptr;
        // Waits for rows as well as for the end of the request, so an empty or failed first page
        // fails here and not in a later step.
        EXPECT_TRUE(waitFor([&] {
            runUntilIdle();
            return !page->isRequestFirstPage() && !page->dataSource()->modelArray().empty();
        }));
        settle();
        return std::dynamic_pointer_cast<XQCommSearchController>(page->searchController());
    }
};

TEST_F(CommonSearchTest, TheDiscoverSearchStartsOnUsersAndOpensTheirPages)
{
    launch();
    auto screen = openDiscoverSearch();
    ASSERT_TRUE(screen);
    auto results = resultsOf(screen);
    EXPECT_EQ(results->searchType(), XQCommSearchType::Users);
    auto users = results->listAt(XQCommSearchType::Users);
    // Counted before the typing: the typed text must add one request and the return key a second.
    size_t before = sandbox_->requestLog("/search/index").size();
    ASSERT_TRUE(kit::testing::typeText("鞋"));
    ASSERT_TRUE(settledAfter(users, "/search/index", before + 1));
    EXPECT_EQ(lastParam("/search/index", "keyword"), "鞋");
    EXPECT_EQ(lastParam("/search/index", "type"), "0");
    // Typing brings recommendations, at most five rows; submitting must bring more. The comparison
    // needs sandbox data with more users for this word than the recommendations show.
    auto typed = users->dataSource()->modelArray().size();
    EXPECT_GT(typed, 0u);
    EXPECT_LE(typed, 5u);
    ASSERT_TRUE(kit::testing::pressReturn());
    ASSERT_TRUE(settledAfter(users, "/search/index", before + 2));
    EXPECT_EQ(lastParam("/search/index", "type"), "1");
    EXPECT_GT(users->dataSource()->modelArray().size(), typed);
    // An empty lastId means that the submitted search starts at the first page and does not
    // continue from the recommended rows.
    EXPECT_EQ(lastParam("/search/index", "lastId"), "");

    // Scrolling to the end asks nothing more: one page per search.
    auto table = users->tableView();
    size_t sent = sandbox_->requestLog("/search/index").size();
    // Starts 150 points above the table's lower edge, in window coordinates. Four drags of 300
    // points move the finger 1200 points in all.
    kit::Point from = table->convertPoint({table->bounds().midX(), table->bounds().height() - 150}, nullptr);
    for (int i = 0; i < 4; ++i)
        kit::testing::drag(delegate_->window(), from, {from.x, from.y - 300}, 0.3);
    settle();
    EXPECT_EQ(sandbox_->requestLog("/search/index").size(), sent);
    // Back to the top, so that row 0 is on the screen for the tap below.
    table->setContentOffset({0, 0});
    settle();

    // A member row opens the member's page.
    auto cell = table->cellForRowAtIndexPath(kit::IndexPath::forRow(0, 0));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(kiv_test::tapView(cell));
    settle();
    // Reads the last event, so this holds as long as the member's page records nothing of its own
    // while it opens.
    EXPECT_EQ(events().back(), (kiv_test::Event{"commonSearch", R"({"version_2":"userResult"})"}));
    auto page = topOfDiscover();
    ASSERT_NE(page, screen);
    auto shown = std::dynamic_pointer_cast<XQViewController>(page);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->className(), "XQMyPageViewController");
}

TEST_F(CommonSearchTest, TabsFollowTapsAndSwipesAndAskForTheTextOfTheirKind)
{
    launch();
    auto screen = openDiscoverSearch();
    ASSERT_TRUE(screen);
    auto results = resultsOf(screen);
    // No text yet: a tab change asks nothing.
    ASSERT_TRUE(tapTab(results, 2));
    settle();
    EXPECT_TRUE(requestParams("/forum/search").empty());
    // Returns to the users before typing, so that the text is first asked for there and the other
    // lists get it from the tab changes alone.
    ASSERT_TRUE(tapTab(results, 0));
    settle();
    auto users = results->listAt(XQCommSearchType::Users);
    ASSERT_TRUE(kit::testing::typeText("AJ"));
    ASSERT_TRUE(settledAfter(users, "/search/index", 1));

    // textKey is the parameter that carries the text, which differs by list: goods take it as
    // "title", news as "keyword".
    struct Case {
        int64_t tab;
        const char* path;
        const char* textKey;
        const char* type;
        const char* event;
    };
    // Typed but not submitted: recommendations; after the search key: full results.
    for (const Case& c : {Case{1, "/goods/search", "title", "0", R"({"version_2":"searchGoods"})"},
                          Case{3, "/news/search", "keyword", "0", R"({"version_2":"searchNews"})"}}) {
        SCOPED_TRACE(c.path);
        size_t before = sandbox_->requestLog(c.path).size();
        // The tap alone must send the request: nothing is typed between the tabs, so the list has
        // to take up the text already in the bar.
        ASSERT_TRUE(tapTab(results, static_cast<size_t>(c.tab)));
        ASSERT_TRUE(settledAfter(results->listAt(XQSearchContainerController::typeOfIndex(c.tab)), c.path, before + 1));
        EXPECT_EQ(lastParam(c.path, c.textKey), "AJ");
        EXPECT_EQ(lastParam(c.path, "type"), c.type);
        EXPECT_EQ(events().back(), (kiv_test::Event{"commonSearch", c.event}));
        EXPECT_EQ(results->searchType(), XQSearchContainerController::typeOfIndex(c.tab));
    }
    // The news tab is showing, so the return key submits there. The total of 2 is one request from
    // the tab change in the loop and one from this key.
    ASSERT_TRUE(kit::testing::pressReturn());
    ASSERT_TRUE(settledAfter(results->listAt(XQCommSearchType::News), "/news/search", 2));
    EXPECT_EQ(lastParam("/news/search", "type"), "1");

    // A swipe from the news page to the topics page asks for topics and records nothing.
    size_t recorded = events().size();
    // The finger moves to the right, which brings in the page before: from index 3 to index 2. On
    // a screen 375 wide it goes from 60 to 335.
    const double w = kit::Screen::mainScreen().bounds().size.width;
    kit::testing::drag(delegate_->window(), {60, 400}, {w - 40, 400}, 0.15, 6);
    advance(1); // the page comes to rest on the clock
    ASSERT_TRUE(settledAfter(results->listAt(XQCommSearchType::Topic), "/forum/search", 1));
    // The topics are asked for the first time and at once with "1": having been submitted on the
    // news tab, the text counts as submitted on the other tabs too.
    EXPECT_EQ(lastParam("/forum/search", "type"), "1");
    EXPECT_EQ(results->searchType(), XQCommSearchType::Topic);
    // A tap on a tab title records an event, as the loop showed; the swipe leaves the count
    // unchanged.
    EXPECT_EQ(events().size(), recorded);
}

TEST_F(CommonSearchTest, SubmittedSearchesWithoutResultsShowTheirEmptyViews)
{
    launch();
    auto screen = openDiscoverSearch();
    ASSERT_TRUE(screen);
    auto results = resultsOf(screen);
    ASSERT_TRUE(kit::testing::typeText("没有这个词"));
    ASSERT_TRUE(kit::testing::pressReturn());
    struct Case {
        XQCommSearchType type;
        const char* path;
        const char* text;
        bool create;
    };
    // Topics come last so that their tab is still showing for the steps after the loop. They are
    // also the one kind whose empty view offers a button.
    for (const Case& c : {Case{XQCommSearchType::Users, "/search/index", "暂时没有这个用户哦~", false},
                          Case{XQCommSearchType::Goods, "/goods/search", "暂时没有这个物品哦~", false},
                          Case{XQCommSearchType::News, "/news/search", "没有搜到相关资讯~", false},
                          Case{XQCommSearchType::Topic, "/forum/search", "暂时没有这个话题哦~", true}}) {
        SCOPED_TRACE(c.path);
        auto list = results->listAt(c.type);
        // The search type serves directly as the index of the tab title, so the values of the enum
        // must keep the order of the tabs.
        ASSERT_TRUE(tapTab(results, static_cast<size_t>(c.type)));
        ASSERT_TRUE(settledAfter(list, c.path, 1));
        EXPECT_TRUE(list->dataSource()->modelArray().empty());
        EXPECT_FALSE(list->emptyView()->isHidden());
        EXPECT_EQ(list->emptyView()->label()->text(), c.text);
        EXPECT_EQ(list->emptyView()->button()->isHidden(), !c.create);
    }
    // Typing again: recommendations with nothing found show an empty table, not the empty view.
    ASSERT_TRUE(screen->searchBar()->becomeFirstResponder());
    ASSERT_TRUE(kit::testing::typeText("词"));
    auto topics = results->listAt(XQCommSearchType::Topic);
    // Totals for topics: 1 from the loop, 2 after typing, 3 after the return key.
    ASSERT_TRUE(settledAfter(topics, "/forum/search", 2));
    EXPECT_TRUE(topics->emptyView()->isHidden());
    ASSERT_TRUE(kit::testing::pressReturn());
    ASSERT_TRUE(settledAfter(topics, "/forum/search", 3));
    // Must hold before going on, because the button of this view is tapped further down.
    ASSERT_FALSE(topics->emptyView()->isHidden());
    // Each width gets a new page in a window of its own, so the app's search keeps its empty view
    // for the tap that follows.
    kiv_test::forEachScreenWidth([&](double width) {
        auto page = XQSearchTopicViewController::init();
        auto host = kiv_test::HostWindow::open(page);
        settle();
        page->searchBar()->setText("没有这个词");
        // The text is set and submitted by direct calls, with no keyboard involved.
        page->searchBarSearchButtonClicked(*page->searchBar());
        auto list = resultsOf(page)->listAt(XQCommSearchType::Topic);
        ASSERT_TRUE(waitFor([&] {
            runUntilIdle();
            // A current page above 1 tells that a first page has come in. The request flag alone
            // would also pass before the search has begun.
            return list->currentPage() > 1 && !list->isRequestFirstPage();
        }));
        kiv_test::letPicturesArrive(host.window);
        EXPECT_TRUE(kit::testing::screenshot(host.window, shot("search-empty-topic", width)));
        // Takes the extra window away, so that the later tap reaches the app's own window.
        host.window->setHidden(true);
    });
    // "去创建" opens the create-topic screen with the light bar.
    ASSERT_TRUE(kiv_test::tapView(topics->emptyView()->button()));
    settle();
    auto create = std::dynamic_pointer_cast<XQViewController>(topOfDiscover());
    ASSERT_TRUE(create);
    EXPECT_EQ(create->className(), "XQForumCreatePostsViewController");
    EXPECT_EQ(create->navgationBarStyle(), XQBarStyle::light);
}

TEST_F(CommonSearchTest, TheNewsTabsSearchBarSearchesNewsAndRestoresItsTabAtTheEnd)
{
    launch();
    auto search = openNewsSearch();
    ASSERT_TRUE(search);
    auto bar = search->searchBar();
    // The placeholder tells the two states apart: news alone at rest, all four kinds while the
    // search is active. It is read again after the cancel.
    EXPECT_EQ(bar->placeholder(), "搜索资讯");
    ASSERT_TRUE(kiv_test::tapView(bar->searchField()));
    settle();
    ASSERT_TRUE(search->isActive());
    EXPECT_EQ(bar->placeholder(), "搜索用户、物品、话题、资讯");
    auto results = search->searchResultController();
    EXPECT_EQ(results->searchType(), XQCommSearchType::News);
    // With no text yet the search is active but its results stay hidden; they appear once the
    // committed text has been answered.
    EXPECT_TRUE(results->contentHidden());
    EXPECT_TRUE(delegate_->tabbarController()->tabBar()->isHidden());
    // Joins name and attributes into one string. The search is then looked for anywhere in the
    // list, since other events may have been recorded before or after it.
    auto names = [&] {
        std::vector<std::string> out;
        for (const auto& e : events())
            out.push_back(e.name + e.attributes);
        return out;
    };
    auto recorded = names();
    EXPECT_NE(std::find(recorded.begin(), recorded.end(), R"(infoPage{"version_2":"search"})"), recorded.end());

    // A composition under way sends nothing; its commit sends a recommendation request.
    auto news = results->listAt(XQCommSearchType::News);
    size_t before = sandbox_->requestLog("/news/search").size();
    ASSERT_TRUE(kit::testing::typeMarkedText("xie"));
    // Gives a wrongly sent request the chance to reach the log; without it the unchanged count
    // would prove nothing.
    runUntilIdle();
    EXPECT_EQ(sandbox_->requestLog("/news/search").size(), before);
    ASSERT_TRUE(kit::testing::commitMarkedText("鞋"));
    ASSERT_TRUE(settledAfter(news, "/news/search", before + 1));
    EXPECT_EQ(lastParam("/news/search", "keyword"), "鞋");
    EXPECT_EQ(lastParam("/news/search", "type"), "0");
    EXPECT_FALSE(results->contentHidden());
    ASSERT_TRUE(kit::testing::pressReturn());
    ASSERT_TRUE(settledAfter(news, "/news/search", before + 2));
    EXPECT_EQ(lastParam("/news/search", "type"), "1");
    ASSERT_FALSE(news->dataSource()->modelArray().empty());

    // Scrolling the results puts the keyboard away.
    ASSERT_TRUE(bar->becomeFirstResponder());
    auto table = news->tableView();
    kit::Point from = table->convertPoint({table->bounds().midX(), 300}, nullptr);
    kit::testing::drag(delegate_->window(), from, {from.x, from.y - 200}, 0.3);
    settle();
    EXPECT_FALSE(bar->isFirstResponder());

    // On another tab, then the end of the search: the news tab is back, asked again for the text.
    ASSERT_TRUE(tapTab(results, 0));
    settle();
    // Read after the tab change has settled, so the further news request can be put down to the
    // cancel button.
    size_t newsBefore = sandbox_->requestLog("/news/search").size();
    ASSERT_TRUE(kiv_test::tapView(bar->cancelButton()));
    ASSERT_TRUE(settledAfter(news, "/news/search", newsBefore + 1));
    // The cancel has to undo all that the start changed: the active state, the tab, the
    // placeholder and the hidden tab bar.
    EXPECT_FALSE(search->isActive());
    EXPECT_EQ(results->searchType(), XQCommSearchType::News);
    EXPECT_EQ(bar->placeholder(), "搜索资讯");
    EXPECT_FALSE(delegate_->tabbarController()->tabBar()->isHidden());
}

TEST_F(CommonSearchTest, GoodsRowsOpenTheirPagesAndARefusedSearchKeepsTheRows)
{
    launch();
    auto screen = openDiscoverSearch();
    ASSERT_TRUE(screen);
    auto results = resultsOf(screen);
    ASSERT_TRUE(tapTab(results, 1));
    settle();
    auto goods = results->listAt(XQCommSearchType::Goods);
    ASSERT_TRUE(kit::testing::typeText("AJ1"));
    ASSERT_TRUE(kit::testing::pressReturn());
    // Two requests: one for the typed text, one for the return key. The tab change before them had
    // no text to ask for.
    ASSERT_TRUE(settledAfter(goods, "/goods/search", 2));
    auto rows = goods->dataSource()->modelArray().size();
    ASSERT_GT(rows, 0u);

    // A refused search shows nothing of its own and keeps the rows.
    sandbox_->server().setFault("/goods/search", sandbox::Fault{.kind = sandbox::Fault::Kind::http500});
    size_t before = sandbox_->requestLog("/goods/search").size();
    // Two searches are started under the fault, one from the bar and one directly on the list with
    // another text. Neither may empty the list, so the number of rows is compared afterwards.
    screen->searchBarSearchButtonClicked(*screen->searchBar());
    goods->requestSearch("AJ");
    ASSERT_TRUE(settledAfter(goods, "/goods/search", before + 1));
    EXPECT_EQ(goods->dataSource()->modelArray().size(), rows);
    sandbox_->server().clearFaults();
    advance(3); // the request client's failure toast goes
    settle();

    // An official item (type 0) records "goodsResult" then "official" and opens its goods page.
    size_t official = rows;
    for (size_t i = 0; i < rows; ++i)
        if (auto item = goods->dataSource()->modelArray()[i].as<ATGoodsModel>(); item && item->type == 0) {
            official = i;
            break;
        }
    ASSERT_LT(official, rows);
    auto table = goods->tableView();
    auto path = kit::IndexPath::forRow(static_cast<int64_t>(official), 0);
    // The item may lie below the visible part. Scrolling without animation and laying out at once
    // makes sure its cell exists when it is asked for.
    table->scrollToRowAtIndexPath(path, kit::TableViewScrollPosition::top, false);
    table->layoutIfNeeded();
    size_t recorded = events().size();
    ASSERT_TRUE(kiv_test::tapView(table->cellForRowAtIndexPath(path)));
    settle();
    auto all = events();
    // Exactly two new events, so the goods page must add none of its own while it opens.
    ASSERT_EQ(all.size(), recorded + 2);
    EXPECT_EQ(all[recorded], (kiv_test::Event{"commonSearch", R"({"version_2":"goodsResult"})"}));
    EXPECT_EQ(all[recorded + 1], (kiv_test::Event{"commonSearch", R"({"version_2":"official"})"}));
    auto page = std::dynamic_pointer_cast<XQViewController>(topOfDiscover());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->className(), "XQGoodsDetailFrameViewController");
}

// From each entrance the member meets it: a composition under way sends nothing, its commit asks for
// recommendations ("0"), the search key for full results ("1"), and scrolling the results puts the
// keyboard away.
TEST_F(CommonSearchTest, EveryEntranceWaitsForTheCompositionAndDropsTheKeyboardOnScroll)
{
    launch();
    // One way into the search, with the tab it starts on and the request it sends. `open` is a
    // function because an entrance can be opened only when its turn comes, after the one before
    // has been left.
    struct Entrance {
        const char* name;
        std::function<std::pair<std::shared_ptr<kit::SearchBar>, std::shared_ptr<XQSearchContainerController>>()> open;
        XQCommSearchType tab;
        const char* path;
        const char* textKey;
    };
    // The open functions capture these two by reference and fill one of them per round. Which one
    // is set decides at the end of the round how the search is left.
    std::shared_ptr<XQSearchTopicViewController> searchPage;
    std::shared_ptr<XQCommSearchController> embedded;
    const std::vector<Entrance> entrances{
        {"the discover button",
         [&] {
             searchPage = openDiscoverSearch();
             EXPECT_TRUE(searchPage);
             // Nulls are passed on and not dereferenced, so a failed opening stops at the ASSERT
             // in the loop.
             return std::pair{searchPage ? searchPage->searchBar() : nullptr,
                              searchPage ? resultsOf(searchPage) : nullptr};
         },
         XQCommSearchType::Users, "/search/index", "keyword"},
        {"the news tab's bar",
         [&] {
             embedded = openNewsSearch();
             EXPECT_TRUE(embedded);
             return std::pair{embedded ? embedded->searchBar() : nullptr,
                              embedded ? embedded->searchResultController() : nullptr};
         },
         XQCommSearchType::News, "/news/search", "keyword"},
        {"the followed-goods page",
         [&] {
             embedded = openFollowedGoodsSearch();
             EXPECT_TRUE(embedded);
             return std::pair{embedded ? embedded->searchBar() : nullptr,
                              embedded ? embedded->searchResultController() : nullptr};
         },
         XQCommSearchType::Goods, "/goods/search", "title"},
    };
    for (const auto& e : entrances) {
        SCOPED_TRACE(e.name);
        auto opened = e.open();
        auto bar = opened.first;
        auto results = opened.second;
        ASSERT_TRUE(bar && results);
        // The keyboard may belong to the bar or to the field inside it; either counts as typing.
        auto typing = [&bar] { return bar->isFirstResponder() || bar->searchField()->isFirstResponder(); };
        // The search page opened from the discover button takes text without a tap on its field,
        // while an embedded bar has to be tapped first. The check covers both.
        if (!typing()) {
            ASSERT_TRUE(kiv_test::tapView(bar->searchField()));
            settle();
        }
        ASSERT_TRUE(typing());
        EXPECT_EQ(results->searchType(), e.tab);
        auto list = results->listAt(e.tab);
        // The log runs through the whole test, so each round counts from its own start: unchanged
        // during the composition, one more at the commit, two more after the return key.
        size_t before = sandbox_->requestLog(e.path).size();
        ASSERT_TRUE(kit::testing::typeMarkedText("xie"));
        runUntilIdle();
        EXPECT_EQ(sandbox_->requestLog(e.path).size(), before);
        ASSERT_TRUE(kit::testing::commitMarkedText("鞋"));
        ASSERT_TRUE(settledAfter(list, e.path, before + 1));
        EXPECT_EQ(lastParam(e.path, e.textKey), "鞋");
        EXPECT_EQ(lastParam(e.path, "type"), "0");
        ASSERT_TRUE(kit::testing::pressReturn());
        ASSERT_TRUE(settledAfter(list, e.path, before + 2));
        EXPECT_EQ(lastParam(e.path, "type"), "1");
        // The return key puts the keyboard away, so it has to be brought up again before the
        // scroll can prove anything.
        EXPECT_FALSE(typing());
        ASSERT_FALSE(list->dataSource()->modelArray().empty());
        // The keyboard up again at a tap on the field, then the results scrolled.
        ASSERT_TRUE(kiv_test::tapView(bar->searchField()));
        settle();
        ASSERT_TRUE(typing());
        auto table = list->tableView();
        kit::Point from = table->convertPoint({table->bounds().midX(), 300}, nullptr);
        kit::testing::drag(delegate_->window(), from, {from.x, from.y - 200}, 0.3);
        settle();
        EXPECT_FALSE(typing());
        advance(3); // the list comes to rest
        settle();
        // Back to where the entrance was: the search page by its back item, a search by its cancel
        // button.
        if (searchPage) {
            ASSERT_TRUE(kiv_test::tapView(kiv_test::backItemView(discoverNavigation())));
            settle();
            // Cleared so that the next round sees just the pointer its own entrance sets.
            searchPage.reset();
        }
        if (embedded) {
            ASSERT_TRUE(kiv_test::tapView(bar->cancelButton()));
            settle();
            embedded.reset();
        }
        // The followed-goods page was pushed onto the first tab and is still there after the
        // cancel. Popping all tabs to their first page gives the next entrance a fresh start.
        for (const auto& tab : delegate_->tabbarController()->viewControllers())
            if (auto nav = std::dynamic_pointer_cast<kit::NavigationController>(tab))
                nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

// A text typed while the list's request is out is asked for when the answer comes, and that older
// answer never fills the list.
TEST_F(CommonSearchTest, AnAnswerForAnOlderTextNeverFillsTheList)
{
    launch();
    auto screen = openDiscoverSearch();
    ASSERT_TRUE(screen);
    auto users = resultsOf(screen)->listAt(XQCommSearchType::Users);
    ASSERT_TRUE(kit::testing::typeText("鞋"));
    ASSERT_TRUE(settledAfter(users, "/search/index", 1));
    // The number of rows for "鞋" is the measure for the rest of the test: it must be above zero,
    // or a list emptied by the wrong answer would look the same.
    const auto shown = users->dataSource()->modelArray().size();
    ASSERT_GT(shown, 0u);
    auto first = std::make_shared<sandbox::Gate>();
    sandbox_->server().setFault("/search/index", sandbox::Fault{.gate = first});
    ASSERT_TRUE(kit::testing::typeText("x")); // "鞋x", which finds nobody, held
    // One held request means that "鞋x" has reached the server and its answer is waiting at the
    // gate.
    ASSERT_TRUE(waitFor([&] {
        runUntilIdle();
        return first->held() == 1;
    }));
    ASSERT_TRUE(kit::testing::pressBackspace()); // "鞋" again while "鞋x" is out
    runUntilIdle();
    // Still one: the list sends no second request while one is out, but keeps the newer text for
    // later.
    EXPECT_EQ(first->held(), 1u);
    // The second gate has to be in place before the first one opens. Otherwise the follow-up
    // request would be answered at once, and its rows could hide that the older answer had filled
    // the list.
    auto second = std::make_shared<sandbox::Gate>();
    sandbox_->server().setFault("/search/index", sandbox::Fault{.gate = second});
    first->open();
    // The older answer came: the rows stay, and the later text is asked for.
    ASSERT_TRUE(waitFor([&] {
        runUntilIdle();
        return second->held() == 1;
    }));
    // "鞋x" finds nobody, so an applied older answer would have left no rows here. The answer to
    // the later text is still held, so the rows can only be the earlier ones.
    EXPECT_EQ(users->dataSource()->modelArray().size(), shown);
    second->open();
    sandbox_->server().clearFaults();
    ASSERT_TRUE(waitFor([&] {
        runUntilIdle();
        return !users->isRequestFirstPage();
    }));
    settle();
    // The texts sent are "鞋", "鞋x" and "鞋" again. The last two prove that the older text was
    // really asked for and that the later one followed it.
    auto sent = requestParams("/search/index");
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(kit::json::text(sent[sent.size() - 2], "keyword"), "鞋x");
    EXPECT_EQ(kit::json::text(sent.back(), "keyword"), "鞋");
    EXPECT_EQ(users->dataSource()->modelArray().size(), shown);
}

// Topic and news rows open their pages, each with its event.
TEST_F(CommonSearchTest, TopicAndNewsRowsOpenTheirPages)
{
    launch();
    auto screen = openDiscoverSearch();
    ASSERT_TRUE(screen);
    auto results = resultsOf(screen);
    ASSERT_TRUE(kit::testing::typeText("鞋"));
    ASSERT_TRUE(kit::testing::pressReturn());
    struct Case {
        XQCommSearchType type;
        const char* path;
        const char* event;
        const char* page;
    };
    // These two lists have not been asked yet when their tab is tapped, so a total of one request
    // is enough to wait for.
    for (const Case& c : {Case{XQCommSearchType::Topic, "/forum/search", R"({"version_2":"topicResult"})",
                               "XQPostsWarpViewController"},
                          Case{XQCommSearchType::News, "/news/search", R"({"version_2":"newsResult"})",
                               "XQNewsContentViewController"}}) {
        SCOPED_TRACE(c.path);
        auto list = results->listAt(c.type);
        ASSERT_TRUE(tapTab(results, static_cast<size_t>(c.type)));
        ASSERT_TRUE(settledAfter(list, c.path, 1));
        ASSERT_FALSE(list->dataSource()->modelArray().empty());
        auto cell = list->tableView()->cellForRowAtIndexPath(kit::IndexPath::forRow(0, 0));
        ASSERT_TRUE(cell);
        // The size before the tap is the index of the first event after it.
        size_t recorded = events().size();
        ASSERT_TRUE(kiv_test::tapView(cell));
        settle();
        // The row's event, before what the opened page records of its own.
        auto all = events();
        ASSERT_GT(all.size(), recorded);
        EXPECT_EQ(all[recorded], (kiv_test::Event{"commonSearch", c.event}));
        auto page = std::dynamic_pointer_cast<XQViewController>(topOfDiscover());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->className(), c.page);
        // Goes back without animation to the search page, whose text and tabs are still in place
        // for the next case.
        discoverNavigation()->popToViewController(screen, false);
        settle();
    }
}

TEST_F(CommonSearchTest, Screenshots)
{
    launch();
    ASSERT_TRUE(openDiscoverTab());
    kiv_test::forEachScreenWidth([&](double width) {
        // Pushed over a page, as the discover tab pushes it: its back arrow shows.
        auto page = XQSearchTopicViewController::init();
        // Sets the users tab before the page is pushed, so that it comes up there and the
        // submitted text is asked for in the list waited on below.
        resultsOf(page)->setDefaultTabIndex(0);
        auto host = kiv_test::HostWindow::open();
        host.nav->pushViewController(page, false);
        settle();
        ASSERT_TRUE(kiv_test::backItemView(host.nav));
        // As with the empty topics, the text is set and submitted by direct calls, and a current
        // page above 1 shows that the answer is in.
        page->searchBar()->setText("鞋");
        page->searchBarSearchButtonClicked(*page->searchBar());
        auto list = resultsOf(page)->listAt(XQCommSearchType::Users);
        ASSERT_TRUE(waitFor([&] {
            runUntilIdle();
            return list->currentPage() > 1 && !list->isRequestFirstPage();
        }));
        kiv_test::letPicturesArrive(host.window);
        EXPECT_TRUE(kit::testing::screenshot(host.window, shot("discover-search-users", width)));
        host.window->setHidden(true);
    });
    // The news tab's search with a submitted word's results over the tab's own list.
    kiv_test::forEachScreenWidth([&](double width) {
        // Builds the news page outside the app's tabs, so it has to wait for its search and its
        // first rows just as openNewsSearch() does.
        auto news = XQNewsRootViewController::init();
        auto host = kiv_test::HostWindow::open(news);
        ASSERT_TRUE(waitFor([&] {
            runUntilIdle();
            const auto& lists = news->controllerArray();
            return news->commSearchController() && !lists.empty() && !lists.front()->isRequestFirstPage() &&
                   !lists.front()->dataSource()->modelArray().empty();
        }));
        settle();
        auto search = std::dynamic_pointer_cast<XQCommSearchController>(news->commSearchController());
        ASSERT_TRUE(search);
        ASSERT_TRUE(kiv_test::tapView(search->searchBar()->searchField()));
        settle();
        auto list = search->searchResultController()->listAt(XQCommSearchType::News);
        // The log also holds the requests of the widths before, so the two new ones, for the typed
        // text and for the return key, are counted from here.
        size_t before = sandbox_->requestLog("/news/search").size();
        ASSERT_TRUE(kit::testing::typeText("鞋"));
        ASSERT_TRUE(kit::testing::pressReturn());
        ASSERT_TRUE(settledAfter(list, "/news/search", before + 2));
        // Keeps an empty result from passing as a picture of found news.
        ASSERT_FALSE(list->dataSource()->modelArray().empty());
        kiv_test::letPicturesArrive(host.window);
        EXPECT_TRUE(kit::testing::screenshot(host.window, shot("news-search-active", width)));
        // Ends the search before the window is hidden, so that no active search or keyboard is
        // carried into the next width.
        ASSERT_TRUE(kiv_test::tapView(search->searchBar()->cancelButton()));
        settle();
        host.window->setHidden(true);
    });
}

} // namespace
