// A member's lists in the running program: the favourites' requests and row heights, the collected
// news losing an un-collected article, the merged page's titles, counters and tabs, the clock-ins,
// and one member's rows never shown to another.
#include "tests/Controller/Me/MeTestSupport.h"
#include "api/clockIn/ATClockInModel.h"
#include "core/ScreenRouter.h"
#include "Model/Routes/NewsRoutes.h"
#include "tests/support/NamedScreen.h"

#include "Controller/Me/XQCollectViewController.h"
#include "Controller/Me/XQFavViewController.h"
#include "Controller/Me/XQMergedFavViewController.h"
#include "Controller/Me/XQMineViewController.h"
#include "Controller/Me/XQMyPageViewController.h"
#include "Controller/Me/XQMyTopicViewController.h"
#include "Controller/Me/XQPersonalClockInViewController.h"
#include "Controller/Me/XQRestrictionsViewController.h"
#include "Controller/Me/XQPersonalGoodsViewController.h"
#include "View/News/VCTitleScrollView.h"
#include "kit/testing/Touch.h"
#include "ui/XQMutliViewController.h"
#include "api/forum/ATForumModel.h"
#include "api/users/ATCollectModel.h"
#include "api/users/ATFavModel.h"
#include "core/RZAutoCodingWarp.h"
#include "core/XQHttpManager.h"
#include "kit/net/HttpSession.h"
#include "sandbox/Server.h"
#include "kit/testing/Screenshot.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableView.h"
#include "View/Me/XQFavPostsCell.h"
#include "kit/base/Text.h"

#include <functional>

namespace {

// The tests share one way of working: launch the program, push a list or page on the me tab's
// navigation, wait until its first page has been answered, then compare the rows, the logged
// requests and the written events. Members 10001 (logged in by default) and 10002 stand for the
// own and another member's side.
class MemberListsTest : public kiv_test::MeScreensTest {
protected:
    // Sets just the id and leaves the other fields at their defaults, so own or other titles,
    // request parameters and cache names checked here follow from the id.
    static ATUsersModel member(int32_t id)
    {
        ATUsersModel m;
        m.userId = id;
        return m;
    }
    // Pushes the page and takes it back from the top of the navigation, so a null result means
    // another screen is there. It waits for the trends list alone: a test that uses the posts or
    // news list waits for that one itself. Callers pop the page with back().
    std::shared_ptr<XQMergedFavViewController> openMerged(int32_t id, ATMyTotalModel total = {})
    {
        show(XQMergedFavViewController::initWithUserInfo(member(id), total));
        auto page = topAs<XQMergedFavViewController>();
        // EXPECT, since gtest's ASSERT macros return without a value and can't be used in a
        // function that returns one; callers assert the pointer.
        EXPECT_TRUE(page);
        if (page)
            EXPECT_TRUE(waitFor([&] { return !page->trendsFavController()->isRequestFirstPage(); }));
        settle();
        return page;
    }
};

TEST_F(MemberListsTest, FavouritesAskPerTypeAndMeasureEachRowOnce)
{
    launch();
    auto page = openMerged(10001);
    ASSERT_TRUE(page);
    // The number is the request's type: 0 for the liked trends, 1 for the liked posts.
    for (const auto& entry : {std::pair{page->trendsFavController(), 0}, std::pair{page->postsFavController(), 1}}) {
        auto list = entry.first;
        int type = entry.second;
        SCOPED_TRACE(type);
        ASSERT_TRUE(waitFor([&] { return !list->isRequestFirstPage(); }));
        auto asked = requestParams("/users/myFav");
        // Both lists ask the same path, so the type picks out the request. find_if takes the
        // earliest match, which is the first page's request with its empty lastId.
        auto mine = std::find_if(asked.begin(), asked.end(),
                                 [&](const kit::Json& p) { return kit::json::text(p, "type") == std::to_string(type); });
        ASSERT_NE(mine, asked.end());
        EXPECT_EQ(kit::json::text(*mine, "limit"), "20");
        EXPECT_EQ(kit::json::text(*mine, "userId"), "10001");
        EXPECT_EQ(kit::json::text(*mine, "lastId"), "");
        auto& rows = list->dataSource()->modelArray();
        ASSERT_FALSE(rows.empty());
        auto first = rows.front().as<ATFavModel>();
        // A height of 0 counts as not yet measured. The row object is shared with the list, so the
        // measured height can be read back through first.
        first->height = 0;
        auto table = list->tableView();
        double measured = *list->heightForRowAtIndexPath(*table, {0, 0});
        EXPECT_GT(measured, 0);
        EXPECT_EQ(first->height, measured);
        // Shows that a stored height is returned as it is: had the list measured again, it would
        // give the measured value in place of 33.
        first->height = 33;
        EXPECT_EQ(*list->heightForRowAtIndexPath(*table, {0, 0}), 33);
        // The index one past the last row gets height 0 instead of reading outside the array.
        EXPECT_EQ(*list->heightForRowAtIndexPath(*table, {0, static_cast<int64_t>(rows.size())}), 0);
    }
}

TEST_F(MemberListsTest, TheMergedPageShowsTheOpenersTotalsAndSwitchesByItsTitles)
{
    launch();
    // The labels must show these numbers for both members, a zero as "0" and not as an empty text.
    ATMyTotalModel total;
    total.trendsFavNum = 3;
    total.postsFavNum = 0;
    total.newsFavNum = 12;
    for (const auto& [id, title] : {std::pair{10001, "喜欢"}, std::pair{10002, "TA的喜欢"}}) {
        SCOPED_TRACE(id);
        auto page = openMerged(id, total);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->title(), title);
        EXPECT_EQ(page->trendsNumLabel()->text(), "3");
        EXPECT_EQ(page->postsNumLabel()->text(), "0");
        EXPECT_EQ(page->newsNumLabel()->text(), "12");
        EXPECT_TRUE(page->multiController()->scrollView()->isScrollEnabled());
        // The count before the tap proves below that the tap wrote something, so after.back()
        // can't be an older event.
        auto before = events().size();
        ASSERT_TRUE(kiv_test::tapView(kit::testing::findViewByText(page->titleScrollView(), "资讯")));
        advance(0.5);
        settle();
        // News is the third page, index 2, so the offset is two widths: 750 on a screen 375 wide.
        EXPECT_DOUBLE_EQ(page->multiController()->scrollView()->contentOffset().x,
                         2 * kit::Screen::mainScreen().bounds().size.width);
        auto after = events();
        ASSERT_GT(after.size(), before);
        EXPECT_EQ(after.back(), (kiv_test::Event{"favourPage", R"({"version_2":"newsTab"})"}));
        back();
    }
}

// A finger swiping the paged area leftwards: the merged page always turns to its next list, the
// goods page only on another member's page (the own one stays on its first list), and the title bar
// follows the page it comes to rest on.
TEST_F(MemberListsTest, SwipingTurnsTheMergedPageAlwaysAndTheGoodsPageOnlyForOthers)
{
    launch();
    // turns tells whether the swipe should leave the first page; it is false just for the goods
    // page of the logged-in member.
    struct Case {
        const char* page;
        int32_t member;
        bool turns;
    };
    const double width = kit::Screen::mainScreen().bounds().size.width;
    for (const Case& c : {Case{"merged", 10001, true}, Case{"merged", 10002, true}, Case{"goods", 10001, false},
                          Case{"goods", 10002, true}}) {
        SCOPED_TRACE(std::string(c.page) + " " + std::to_string(c.member));
        // Taken from whichever page the case opens, so that the drag and the checks below are the
        // same code for both kinds.
        std::shared_ptr<XQMutliViewController> multi;
        std::shared_ptr<VCTitleScrollView> titles;
        if (std::string(c.page) == "merged") {
            auto page = openMerged(c.member);
            ASSERT_TRUE(page);
            multi = page->multiController();
            titles = page->titleScrollView();
        } else {
            show(XQPersonalGoodsViewController::initWithUserInfo(member(c.member), ATMyTotalModel{}));
            auto page = topAs<XQPersonalGoodsViewController>();
            ASSERT_TRUE(page && page->linkController());
            // The goods page's first list is waited for here, as openMerged does for the merged
            // page, so that the swipe meets a settled page.
            ASSERT_TRUE(waitFor([&] { return !page->linkController()->isRequestFirstPage(); }));
            settle();
            multi = page->multiController();
            titles = page->titleScrollView();
        }
        auto pages = multi->scrollView();
        // The nullptr converts to window coordinates, which the drag on the window needs.
        const kit::Rect area = pages->convertRect(pages->bounds(), nullptr);
        const double y = area.minY() + area.height() / 2;
        // From 90% to 10% of the width at mid height. With an area 375 wide starting at 0 the
        // finger goes from 337.5 to 37.5, 300 points and well over half a page, so a page that can
        // turn comes to rest on the next one.
        kit::testing::drag(pages->window(), {area.minX() + 0.9 * area.width(), y},
                           {area.minX() + 0.1 * area.width(), y}, 0.3);
        // Time for the paging animation to end; an offset read earlier could lie between two
        // pages.
        advance(1.0);
        settle();
        EXPECT_DOUBLE_EQ(pages->contentOffset().x, c.turns ? width : 0);
        EXPECT_EQ(titles->currentPage(), c.turns ? 1 : 0);
        back();
    }
}

// A first page the server refuses (HTTP 500), answers broken, or answers too late for the client
// leaves every list of the me tab and the member page with the rows it showed, their cursor and
// their saved record.
TEST_F(MemberListsTest, AFailedFirstPageKeepsTheRowsOfEveryList)
{
    launch();
    // path is where faults are set and requests counted, and must be the one that the list from
    // make asks. The common base type lets one loop drive five different screens.
    struct List {
        const char* path;
        std::function<std::shared_ptr<XQPageableViewController>()> make;
    };
    const List lists[] = {
        {"/users/page", [] { return XQMyPageViewController::initWithUserId(10001); }},
        {"/users/myFav", [] { return XQFavViewController::initWithUserInfo(member(10001), 0); }},
        {"/users/collectList", [] { return XQCollectViewController::initWithUserInfo(member(10001)); }},
        {"/clockIn/my", [] { return XQPersonalClockInViewController::initWithUserInfo(member(10001)); }},
        {"/users/restriction", [] { return XQRestrictionsViewController::initWithStyle(kit::TableViewStyle::plain); }},
    };
    // late marks the case whose server answer is sound but held back, so its kind is none and the
    // failure comes from the client's timeout.
    struct Failure {
        const char* name;
        sandbox::Fault::Kind kind;
        bool late;
    };
    const Failure failures[] = {{"refused", sandbox::Fault::Kind::http500, false},
                                {"broken", sandbox::Fault::Kind::malformedJson, false},
                                {"timed out", sandbox::Fault::Kind::none, true}};
    // Kept so that each round can put it back: the manager is shared by the whole program, and the
    // short timeout of the late case would otherwise stay on for the following requests.
    const auto session = XQHttpManager::sharedInstance().manager();
    for (const List& l : lists) {
        SCOPED_TRACE(l.path);
        auto list = l.make();
        show(list);
        ASSERT_TRUE(waitFor([&] { return !list->isRequestFirstPage(); }));
        settle();
        // With no rows to begin with, the later check that the count is unchanged would prove
        // nothing.
        ASSERT_FALSE(list->dataSource()->modelArray().empty()) << "the sandbox gives every list rows";
        const size_t rows = list->dataSource()->modelArray().size();
        const std::string cursor = list->lastId();
        // The record as the good first page left it; its row count is compared with the file's
        // after each failure.
        const auto saved = RZAutoCodingWarp::readFromFileName(list->cacheFileName());
        ASSERT_TRUE(saved);
        for (const Failure& f : failures) {
            SCOPED_TRACE(f.name);
            // A new fault each round, so a gate from the late case can't carry over to another
            // one.
            sandbox::Fault fault;
            fault.kind = f.kind;
            if (f.late) {
                // The gate holds the answer until it is opened, while the client waits 0.3
                // seconds, so the client gives up first. The impatient session must be in place
                // before the request is made.
                fault.gate = std::make_shared<sandbox::Gate>();
                kit::net::HttpSession::Configuration impatient;
                impatient.timeoutInterval = 0.3;
                XQHttpManager::sharedInstance().setManager(kit::net::HttpSession::create(impatient));
            }
            sandbox().server().setFault(l.path, fault);
            const size_t asked = sandbox().requestLog(l.path).size();
            // Asks again for the first page, now with the fault set. The flag waited for next goes
            // down when the request ends, whether it succeeded or failed.
            list->requestFirstPage();
            ASSERT_TRUE(waitFor([&] { return !list->isRequestFirstPage(); }));
            settle();
            // Opened after the client has given up, so the held answer can't come in time. The
            // gate is null in the other two cases.
            if (fault.gate)
                fault.gate->open();
            // The server and the session are restored before the checks, so the next failure and
            // the next list start from a working state.
            sandbox().server().clearFaults();
            XQHttpManager::sharedInstance().setManager(session);
            // One more entry exactly: with 2 requests logged before, 3 are expected, so the failed
            // page is neither skipped nor asked for twice.
            if (!f.late)
                EXPECT_EQ(sandbox().requestLog(l.path).size(), asked + 1) << "the page was asked for";
            EXPECT_EQ(list->dataSource()->modelArray().size(), rows);
            // A cursor that was cleared or moved would make the next page start from the wrong
            // place, although the rows look right.
            EXPECT_EQ(list->lastId(), cursor);
            EXPECT_EQ(RZAutoCodingWarp::readFromFileName(list->cacheFileName())->modelArray().size(),
                      saved->modelArray().size());
        }
        back();
    }
}

TEST_F(MemberListsTest, AnUncollectedArticleLeavesItsFirstRowOnly)
{
    launch();
    auto list = XQCollectViewController::initWithUserInfo(member(10001));
    // The list stands in a window of its own, not on the me tab, and is hidden at the end of the
    // test.
    auto host = kiv_test::HostWindow::open(list);
    ASSERT_TRUE(waitFor([&] { return !list->isRequestFirstPage(); }));
    settle();
    // A reference to the list's own array, not a copy: the test adds a duplicate through it and
    // sees removals at once.
    auto& rows = list->dataSource()->modelArray();
    ASSERT_GE(rows.size(), 1u);
    auto firstRow = rows.front().as<ATCollectModel>();
    ASSERT_TRUE(firstRow);
    auto asked = requestParams("/users/collectList");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(kit::json::text(asked.back(), "limit"), "20");
    // The same article twice: only its first row goes.
    rows.insert(rows.begin() + 1, kit::Object(*firstRow));
    // Counts the duplicate too. With 5 rows from the server n is 6, and removing the article once
    // must leave 5.
    size_t n = rows.size();
    ATNewsModel news;
    // removeCell gets a news model, and its newsId is matched with the row's articleId.
    news.newsId = firstRow->articleId;
    list->removeCell(news);
    EXPECT_EQ(rows.size(), n - 1);
    // The copy has moved up from index 1 to 0, so the front row still has the removed article's
    // id.
    EXPECT_EQ(rows.front().as<ATCollectModel>()->articleId, firstRow->articleId);
    ATNewsModel unknown;
    // An id no row has: the call must leave the array as it is.
    unknown.newsId = -5;
    list->removeCell(unknown);
    EXPECT_EQ(rows.size(), n - 1);
    // A gone article (id 0) takes no room.
    firstRow->articleInfo.newsId = 0;
    // The row firstRow was read from is gone by now and the front is its duplicate, so the changed
    // record has to be put into the array again.
    rows.front() = kit::Object(*firstRow);
    EXPECT_EQ(*list->heightForRowAtIndexPath(*list->tableView(), {0, 0}), 0);
    host.window->setHidden(true);
}

// The article page a collected row opens, standing in for the news feature's: it keeps the
// delegate the list hands it.
class ArticlePage final : public NamedScreen, public XQNewsContentDelegateTarget {
public:
    void setDelegate(std::weak_ptr<XQNewsContentViewControllerDelegate> delegate) override
    {
        // Held weakly, so the page doesn't keep the list alive; delegate() gives null once the
        // list is gone.
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<XQNewsContentViewControllerDelegate> delegate() const { return delegate_.lock(); }

protected:
    // The constructor is protected and kit::create makes the object, which needs this friendship.
    friend class kit::Creation;
    // The route's parameters go to the base class, where the test reads them back with
    // screenParameters().
    explicit ArticlePage(kit::Json parameters) : NamedScreen("XQNewsContentViewController", std::move(parameters)) {}

private:
    std::weak_ptr<XQNewsContentViewControllerDelegate> delegate_;
};

// A collected row, tapped, opens its article ("newsCell") with the list as the page's delegate; the
// page telling it the article was un-collected takes the row away.
TEST_F(MemberListsTest, ACollectedRowOpensItsArticleWhoseUncollectLeavesTheList)
{
    launch();
    // Has to be done before the row is tapped: the router then builds an ArticlePage for this
    // name, and the test can reach the delegate the list hands over.
    ScreenRouter::shared().registerScreen("XQNewsContentViewController", [](const kit::Json& parameters) {
        return std::shared_ptr<kit::ViewController>(kit::create<ArticlePage>(parameters));
    });
    // The collected news: the merged page's "资讯".
    auto merged = openMerged(10001);
    ASSERT_TRUE(merged);
    ASSERT_TRUE(kiv_test::tapView(kit::testing::findViewByText(merged->titleScrollView(), "资讯")));
    advance(0.5);
    settle();
    auto list = merged->newsFavController();
    ASSERT_TRUE(list);
    // openMerged waited for the trends list, not for this one.
    ASSERT_TRUE(waitFor([&] { return !list->isRequestFirstPage(); }));
    settle();
    const auto& rows = list->dataSource()->modelArray();
    ASSERT_FALSE(rows.empty());
    auto first = rows.front().as<ATCollectModel>();
    ASSERT_TRUE(first);
    // A table hands out a cell just for a row it has laid out; without this the tap below could
    // get null.
    list->view()->window()->layoutIfNeeded();
    ASSERT_TRUE(kiv_test::tapView(list->tableView()->cellForRowAtIndexPath({0, 0})));
    settle();
    auto page = topAs<ArticlePage>();
    ASSERT_TRUE(page) << "the article page";
    EXPECT_EQ(kit::json::integer(page->screenParameters(), "newsId"), first->articleInfo.newsId);
    EXPECT_EQ(events().back(), (kiv_test::Event{"favourPage", R"({"version_1":"newsCell"})"}));
    // Compares the pointers, so the delegate must be this very list and not another object of its
    // class.
    ASSERT_EQ(page->delegate(), std::static_pointer_cast<XQNewsContentViewControllerDelegate>(list));
    const size_t n = list->dataSource()->modelArray().size();

    ATNewsModel uncollected;
    uncollected.newsId = first->articleId;
    // The call comes while the article page is still on top, so the list has to drop its row while
    // it is covered.
    page->delegate()->removeCell(uncollected);
    back();
    EXPECT_EQ(list->dataSource()->modelArray().size(), n - 1);
    back();
}

TEST_F(MemberListsTest, ClockInsAreTitledForTheirMemberAndOpenTheClockIn)
{
    launch();
    // 10001 is the logged-in member and gets the own title; any other id here gets the "TA" one.
    for (auto [id, title] : {std::pair{10001, "我的打卡"}, std::pair{10002, "TA的打卡"}}) {
        SCOPED_TRACE(id);
        show(XQPersonalClockInViewController::initWithUserInfo(member(id)));
        auto list = topAs<XQPersonalClockInViewController>();
        ASSERT_TRUE(list);
        EXPECT_EQ(list->title(), title);
        ASSERT_TRUE(waitFor([&] { return !list->isRequestFirstPage(); }));
        settle();
        auto asked = requestParams("/clockIn/my");
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(kit::json::text(asked.back(), "userId"), std::to_string(id));
        // Unlike the favourites and the collected news, which send a limit of 20, this request
        // names no page size.
        EXPECT_FALSE(asked.back().contains("limit"));
        // A row, tapped, opens its clock-in's page for its record.
        const auto& rows = list->dataSource()->modelArray();
        ASSERT_FALSE(rows.empty()) << "the sample member has clock-ins";
        auto first = rows[0].as<ATClockInModel>();
        ASSERT_TRUE(first);
        // Filled by the lambda when the row's tap opens the page. The screen is registered anew in
        // each pass, so that the lambda refers to this pass's variable and not to one that has
        // gone out of scope.
        kit::Json opened;
        ScreenRouter::shared().registerScreen("XQClockInMainViewController", [&opened](const kit::Json& parameters) {
            opened = parameters;
            return std::shared_ptr<kit::ViewController>(kit::create<NamedScreen>("XQClockInMainViewController"));
        });
        list->view()->window()->layoutIfNeeded();
        ASSERT_TRUE(kiv_test::tapView(list->tableView()->cellForRowAtIndexPath({0, 0})));
        settle();
        EXPECT_TRUE(topAs<NamedScreen>());
        // The route carries the whole record under "clockInModel", not a bare id, so the id is
        // read from inside it.
        EXPECT_EQ(kit::json::integer(opened["clockInModel"], "clockInId"), first->clockInId);
        // Two screens were pushed in this pass, the list and the clock-in's page, so two are
        // popped.
        back();
        back();
    }
}

// No launch is needed: the file names are read from newly made controllers that are not shown. The
// four pairs differ in the member, or for one member in the favourites' type, and equal names
// would let one list overwrite and show the other's record.
TEST_F(MemberListsTest, OneMembersRowsAreNeverAnothersRecord)
{
    struct Case {
        std::string a, b;
    };
    auto fav = [](int32_t id, int32_t type) { return XQFavViewController::initWithUserInfo(member(id), type)->cacheFileName(); };
    auto news = [](int32_t id) { return XQCollectViewController::initWithUserInfo(member(id))->cacheFileName(); };
    auto clock = [](int32_t id) { return XQPersonalClockInViewController::initWithUserInfo(member(id))->cacheFileName(); };
    for (const Case& c : {Case{fav(10001, 0), fav(10002, 0)}, Case{fav(10001, 0), fav(10001, 1)},
                          Case{news(10001), news(10002)}, Case{clock(10001), clock(10002)}})
        EXPECT_NE(c.a, c.b);
}

TEST_F(MemberListsTest, AMembersStoredTopicsNeverShowInAnothersTopics)
{
    launch();
    // Member A's lists were stored (with a topic only A has); B's lists of each kind read none of it.
    for (auto type : {XQMyTopicType::create, XQMyTopicType::participate, XQMyTopicType::follow}) {
        SCOPED_TRACE(static_cast<int>(type));
        // An id chosen for the test, so a list that holds a topic right after init can have it
        // just from the stored record.
        ATForumModel topic;
        topic.forumId = 987654;
        auto stored = XQMyTopicViewController::init(10001, type);
        // Resetting the array also writes the record, as the next controller for the same member
        // and type proves by starting with one row.
        stored->dataSource()->resetModelArray({kit::Object(topic)});

        auto again = XQMyTopicViewController::init(10001, type);
        ASSERT_EQ(again->dataSource()->modelArray().size(), 1u);
        // Checked straight after init, before a server answer could fill or replace the rows, so
        // the emptiness is that of the stored record.
        auto other = XQMyTopicViewController::init(10002, type);
        EXPECT_TRUE(other->dataSource()->modelArray().empty());
        EXPECT_NE(other->cacheFileName(), again->cacheFileName());
    }
}

// A liked trend's or post's row, tapped, writes "cell" and its own event and opens its detail page;
// its avatar opens the author's member page.
TEST_F(MemberListsTest, AFavouriteRowOpensItsDetailAndItsAvatarTheAuthorsPage)
{
    launch();
    // list is a plain function pointer, which works because the lambdas below capture nothing.
    struct Case {
        const char* title;
        std::shared_ptr<XQFavViewController> (*list)(const XQMergedFavViewController&);
        const char* rowEvent;
        const char* detail; // the class of the page the row opens
        const char* avatarEvent;
    };
    const Case cases[] = {
        {"动态", [](const XQMergedFavViewController& m) { return m.trendsFavController(); }, "trendsCell",
         "XQTrendsDetailViewController", "trendsAvatar"},
        {"话题", [](const XQMergedFavViewController& m) { return m.postsFavController(); }, "forumCell",
         "XQPostsDetailViewController", "forumAvatar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        auto merged = openMerged(10001);
        ASSERT_TRUE(merged);
        ASSERT_TRUE(kiv_test::tapView(kit::testing::findViewByText(merged->titleScrollView(), c.title)));
        advance(0.5); // the pages scroll into place
        settle();
        auto list = c.list(*merged);
        ASSERT_TRUE(list);
        ASSERT_TRUE(waitFor([&] { return !list->isRequestFirstPage(); }));
        settle();
        const auto& rows = list->dataSource()->modelArray();
        ASSERT_FALSE(rows.empty());
        auto first = rows.front().as<ATFavModel>();
        ASSERT_TRUE(first);
        // The row's type says which half is filled: 0 has its author in trendInfo, otherwise the
        // author is in posts.
        const int32_t author = first->type == 0 ? first->trendInfo.userInfo.userId : first->posts.userInfo.userId;

        list->view()->window()->layoutIfNeeded();
        // Counted after the title was tapped, so that tap's event is not taken for one of the
        // row's.
        auto before = events().size();
        ASSERT_TRUE(kiv_test::tapView(list->tableView()->cellForRowAtIndexPath({0, 0})));
        settle();
        auto after = events();
        // At least two, as the opened page may write events too. With 5 events before, the row's
        // own are after[5] and after[6], in that order.
        ASSERT_GE(after.size(), before + 2);
        EXPECT_EQ(after[before], (kiv_test::Event{"favourPage", R"({"version_1":"cell"})"}));
        EXPECT_EQ(after[before + 1], (kiv_test::Event{"favourPage", std::string(R"({"version_1":")") + c.rowEvent + "\"}"}));
        ASSERT_NE(top(), merged);
        // Compared by the name of the object's real type, since the detail classes are not
        // included here.
        EXPECT_NE(kit::typeName(typeid(*top())).find(c.detail), std::string::npos) << kit::typeName(typeid(*top()));
        back();
        ASSERT_EQ(top(), merged);

        // The list was covered by the detail page, so it is laid out and its cell fetched again
        // before the avatar is tapped.
        list->view()->window()->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<XQFavPostsCell>(list->tableView()->cellForRowAtIndexPath({0, 0}));
        ASSERT_TRUE(cell);
        before = events().size();
        ASSERT_TRUE(kiv_test::tapView(cell->leftImageView()));
        settle();
        after = events();
        ASSERT_GT(after.size(), before);
        // The avatar's event uses the key version_2, where the row's two events use version_1.
        EXPECT_EQ(after[before], (kiv_test::Event{"favourPage", std::string(R"({"version_2":")") + c.avatarEvent + "\"}"}));
        auto page = topAs<XQMyPageViewController>();
        ASSERT_TRUE(page) << "the author's member page";
        // The page is pushed before its answer has come; userInfo stays empty until then.
        ASSERT_TRUE(waitFor([&] { return page->userInfo().has_value(); }));
        EXPECT_EQ(page->userInfo()->userId, author);
        back();
        back();
    }
}

// The goods page's titles, tapped, write "myGoods" with the list they show.
TEST_F(MemberListsTest, TheGoodsTitlesWriteTheirEvents)
{
    launch();
    show(XQPersonalGoodsViewController::initWithUserInfo(member(10001), ATMyTotalModel{}));
    auto page = topAs<XQPersonalGoodsViewController>();
    ASSERT_TRUE(page);
    settle();
    struct Case {
        size_t index;
        const char* value;
    };
    // The page opens on index 0, so that title comes last: tapped after the others, it is a real
    // change of list.
    for (const Case& c : {Case{1, "desire"}, Case{2, "own"}, Case{0, "mark"}}) {
        SCOPED_TRACE(c.value);
        // Read before each tap and checked for size, so an index that is missing ends the test
        // instead of reading outside the array.
        const auto& titles = page->titleScrollView()->buttonArray();
        ASSERT_GT(titles.size(), c.index);
        auto before = events().size();
        ASSERT_TRUE(kiv_test::tapView(titles[c.index]));
        advance(1.0); // the pages scroll into place
        settle();
        auto after = events();
        ASSERT_GT(after.size(), before);
        // The first event after the tap must be the title's own; later ones are not looked at.
        EXPECT_EQ(after[before], (kiv_test::Event{"myGoods", std::string(R"({"version_2":")") + c.value + "\"}"}));
    }
}

TEST_F(MemberListsTest, Screenshots)
{
    launch();
    ATMyTotalModel total;
    total.trendsFavNum = 3;
    total.postsFavNum = 1;
    total.newsFavNum = 12;
    // The page and its window are made anew for each width, so the layout is worked out for that
    // width from the start.
    kiv_test::forEachScreenWidth([&](double width) {
        auto page = XQMergedFavViewController::initWithUserInfo(member(10001), total);
        auto host = openPushed(page);
        // All three lists must be answered, not just the visible one as in openMerged, before the
        // picture is taken.
        ASSERT_TRUE(waitFor([&] {
            return !page->trendsFavController()->isRequestFirstPage() && !page->postsFavController()->isRequestFirstPage() &&
                   !page->newsFavController()->isRequestFirstPage();
        }));
        settle();
        advance(1.0);
        kiv_test::letPicturesArrive(host.window);
        // The name gets the width as a whole number: a width of 375 gives favourites-375.png.
        EXPECT_TRUE(kit::testing::screenshot(host.window, shot("favourites", width)));
        // Hidden so that this window doesn't stay in front when the next width opens its own.
        host.window->setHidden(true);
    });
}

} // namespace

namespace {

// Adds nothing to the shared fixture; it groups these screenshots under a suite name of their own.
class MeShotsTest : public kiv_test::MeScreensTest {};

TEST_F(MeShotsTest, GoodsPage)
{
    launch();
    ATUsersModel member;
    member.userId = 10001;
    kiv_test::forEachScreenWidth([&](double width) {
        auto page = XQPersonalGoodsViewController::initWithUserInfo(member, ATMyTotalModel{});
        auto host = openPushed(page);
        // The pointer is tested first because the list may not exist yet when the wait begins.
        ASSERT_TRUE(waitFor([&] { return page->linkController() && !page->linkController()->isRequestFirstPage(); }));
        settle();
        kiv_test::letPicturesArrive(host.window);
        EXPECT_TRUE(kit::testing::screenshot(host.window, shot("goods", width)));
        host.window->setHidden(true);
    });
}

// A member without trends: the grid shows the publish cell alone.
TEST_F(MeShotsTest, MeTabOfAMemberWithoutTrends)
{
    launch(10104);
    auto me = topAs<XQMineViewController>();
    // Makes sure the launch ended on the me tab for this member; the pictures below use new
    // controllers.
    ASSERT_TRUE(me);
    kiv_test::forEachScreenWidth([&](double width) {
        // A new tab controller for each width, since the launched one already belongs to the
        // program's own navigation.
        auto tab = XQMineViewController::init();
        auto host = kiv_test::HostWindow::open(tab);
        settle();
        kiv_test::letPicturesArrive(host.window);
        EXPECT_TRUE(kit::testing::screenshot(host.window, shot("me-tab-empty", width)));
        host.window->setHidden(true);
    });
}

} // namespace
