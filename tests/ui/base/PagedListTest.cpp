#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <set>
#include <mutex>
#include <string>
#include <vector>

#include "UiBaseFixture.h"

#include "api/forum/ATForumListFacade.h"
#include "core/RZAutoCodingWarp.h"
#include "kit/testing/Screenshot.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/FittingSizeCache.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/StoreHouseRefreshControl.h"
#include "sandbox/Server.h"
#include "core/XQTheme.h"
#include "ui/XQFooterView.h"
#include "ui/XQTableViewCell.h"
#include "ui/XQTableViewController.h"

namespace {

constexpr const char* kScriptedPath = "/ui-test/page";

// GET /ui-test/page, answered by the test's scripted handler in the shape of the topic list. Counts
// the answers the list has handled (a dropped one included), so a test waits for an answer rather
// than for time.
class ScriptedPageFacade final : public ATMethodFacade {
public:
    void requsetWithParams(kit::Json params, Completion completion) override
    {
        send(Method::get, kScriptedPath, std::move(params), resultClassName<ATForumListResult>(),
             [answered = answered_, completion = std::move(completion)](
                 kit::Object result, std::optional<kit::Error> error, std::shared_ptr<const kit::Json> json) {
                 completion(std::move(result), std::move(error), std::move(json));
                 ++*answered;
             });
    }
    int answered() const { return *answered_; }

private:
    std::shared_ptr<int> answered_ = std::make_shared<int>(0);
};

// A topic list screen: one row per topic, titled by it. It counts the flavour's operations.
class TopicListScreen : public XQTableViewController {
public:
    int reloads = 0;
    int finishes = 0;

    std::shared_ptr<kit::TableViewCell> cellForRowAtIndexPath(kit::TableView& table,
                                                              const kit::IndexPath& indexPath) override
    {
        (void)table;
        auto cell = kit::create<XQTableViewCell>(kit::TableViewCellStyle::defaultStyle, "topic");
        auto& rows = dataSource()->modelArray();
        if (auto topic = rows.at(static_cast<size_t>(indexPath.row)).as<ATForumModel>())
            cell->textLabel()->setText(topic->title);
        return cell;
    }
    std::optional<double> heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&) override { return 60.0; }
    void reloadData() override
    {
        ++reloads;
        XQTableViewController::reloadData();
    }
    void requestFinished() override
    {
        XQTableViewController::requestFinished();
        ++finishes;
    }

    std::vector<std::string> titles()
    {
        std::vector<std::string> out;
        for (const auto& row : dataSource()->modelArray())
            if (auto topic = row.as<ATForumModel>())
                out.push_back(topic->title);
        return out;
    }
};

kit::Json topic(int id, const std::string& title)
{
    return {{"forumId", id}, {"title", title}};
}

class PagedListTest : public UiBaseTest {
protected:
    enum class Mode { pages, okWithoutList, refused, loginExpired, numericCursor };

    void SetUp() override
    {
        UiBaseTest::SetUp();
        sandbox().server().router().get(kScriptedPath, sandbox::Access::signed_, [this](sandbox::Context& c) {
            const std::string cursor = c.param("lastId");
            switch (mode.load()) {
            case Mode::okWithoutList: return sandbox::Reply::ok("");
            case Mode::refused: return sandbox::Reply::fail(500, "服务器忙");
            case Mode::loginExpired: return sandbox::Reply::fail(700, "登录信息已失效");
            case Mode::numericCursor:
                return sandbox::Reply::ok({{"list", kit::Json::array({topic(9, "九")})}, {"lastId", 5}});
            case Mode::pages: break;
            }
            if (cursor.empty())
                return sandbox::Reply::ok({{"list", {topic(3, "三"), topic(2, "二")}}, {"lastId", "2"}});
            if (cursor == "2")
                return sandbox::Reply::ok({{"list", kit::Json::array({topic(1, "一")})}, {"lastId", ""}});
            return sandbox::Reply::ok({{"list", kit::Json::array()}, {"lastId", ""}});
        });
    }

    // A list screen on the scripted page; its view is loaded unless it is to be loaded where it is
    // shown (in a navigation stack, as the application loads its screens).
    std::shared_ptr<TopicListScreen> makeScreen(bool loadView = true)
    {
        auto screen = kit::create<TopicListScreen>();
        facade_ = std::make_shared<ScriptedPageFacade>();
        screen->registerFacade<ATForumListResult>(facade_, {{"limit", 2}});
        if (loadView)
            screen->loadViewIfNeeded();
        return screen;
    }

    bool waitIdle(TopicListScreen& screen)
    {
        return waitFor([&] { return !screen.isRequestNextPage(); });
    }

    std::vector<std::string> cursorsSent()
    {
        std::vector<std::string> out;
        for (const auto& r : sandbox().requestLog(kScriptedPath))
            out.push_back(r.params.value("lastId", "<none>"));
        return out;
    }

    std::atomic<Mode> mode{Mode::pages};
    std::shared_ptr<ScriptedPageFacade> facade_; // of the screen made last
};

// The whole road: first page, next page with the cursor, end of paging, nothing more to ask.
TEST_F(PagedListTest, FirstPageReplacesAndIsCachedLaterPagesAppendUntilTheCursorEnds)
{
    auto screen = makeScreen();
    screen->requestNextPage();
    EXPECT_FALSE(screen->isRequestNextPage()) << "no page is asked for before the first page";

    screen->dataSource()->modelArray().push_back(kit::Object(std::string("stale row")));
    screen->requestFirstPage();
    EXPECT_TRUE(screen->isRequestFirstPage());
    EXPECT_EQ(screen->tableView()->tableFooterView(), nullptr) << "the first page shows no footer";
    ASSERT_TRUE(waitIdle(*screen));
    EXPECT_EQ(screen->titles(), (std::vector<std::string>{"三", "二"}));
    EXPECT_EQ(screen->dataSource()->modelArray().size(), 2u) << "the first page replaces every row";
    EXPECT_EQ(screen->currentPage(), 2);
    EXPECT_EQ(screen->lastId(), "2");
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 2);

    screen->requestNextPage();
    EXPECT_EQ(screen->tableView()->tableFooterView(), screen->footerView()) << "a later page shows the footer";
    EXPECT_TRUE(screen->footerView()->indicator()->isAnimating());
    ASSERT_TRUE(waitIdle(*screen));
    EXPECT_EQ(screen->tableView()->tableFooterView(), nullptr);
    EXPECT_FALSE(screen->footerView()->indicator()->isAnimating());
    EXPECT_EQ(screen->titles(), (std::vector<std::string>{"三", "二", "一"}));
    EXPECT_FALSE(screen->hasNextPage()) << "an empty cursor ends the paging";
    screen->requestNextPage();
    EXPECT_FALSE(screen->isRequestNextPage());
    EXPECT_EQ(cursorsSent(), (std::vector<std::string>{"", "2"}));
    EXPECT_EQ(screen->reloads, 2);

    // The cache holds the first page only.
    RZAutoCodingWarp::dropMemoryTier();
    auto cached = RZAutoCodingWarp::readFromFileName(screen->cacheFileName());
    EXPECT_EQ(cached->modelArray().size(), 2u);

    // A pull starts again from the first page.
    screen->pullRefresh();
    ASSERT_TRUE(waitIdle(*screen));
    EXPECT_EQ(screen->titles(), (std::vector<std::string>{"三", "二"}));
    EXPECT_EQ(cursorsSent().back(), "");
}

TEST_F(PagedListTest, DonotCacheLoadsRowsButNeverSaves)
{
    auto screen = makeScreen();
    screen->setDonotCache(true);
    screen->requestFirstPage();
    ASSERT_TRUE(waitIdle(*screen));
    EXPECT_EQ(screen->titles().size(), 2u);
    RZAutoCodingWarp::dropMemoryTier();
    EXPECT_TRUE(RZAutoCodingWarp::readFromFileName(screen->cacheFileName())->modelArray().empty());
}

// The cached first page is on screen before the network answers on the next visit.
TEST_F(PagedListTest, CachedFirstPageShowsBeforeTheAnswer)
{
    {
        auto first = makeScreen();
        first->requestFirstPage();
        ASSERT_TRUE(waitIdle(*first));
    }
    RZAutoCodingWarp::dropMemoryTier();
    sandbox().server().setFault(kScriptedPath, sandbox::Fault{sandbox::Fault::Kind::none, 0.3});
    auto again = makeScreen();
    auto nav = kit::NavigationController::makeWithRootViewController(again);
    show(nav);
    again->requestFirstPage();
    window_->layoutIfNeeded();
    EXPECT_EQ(again->titles(), (std::vector<std::string>{"三", "二"}));
    EXPECT_EQ(again->tableView()->visibleCells().size(), 2u);
    ASSERT_TRUE(waitIdle(*again));
    EXPECT_EQ(again->titles(), (std::vector<std::string>{"三", "二"}));
}

// A pull while a later page is in flight: the later page's answer is dropped and the first page is
// asked for at once.
TEST_F(PagedListTest, PullDuringANextPageRequestAsksForTheFirstPage)
{
    auto screen = makeScreen();
    screen->requestFirstPage();
    ASSERT_TRUE(waitIdle(*screen));
    sandbox().server().setFault(kScriptedPath, sandbox::Fault{sandbox::Fault::Kind::none, 0.2});
    screen->requestNextPage();
    ASSERT_TRUE(screen->isRequestNextPage());
    screen->pullRefresh();
    EXPECT_TRUE(screen->isRequestFirstPage());
    EXPECT_EQ(screen->tableView()->tableFooterView(), nullptr);
    // Every answer in, the dropped one too.
    ASSERT_TRUE(waitFor([&] { return facade_->answered() == 3 && !screen->isRequestNextPage(); }));
    // The later page and the new first page are in flight together; the server may log either first.
    auto cursors = cursorsSent();
    ASSERT_EQ(cursors.size(), 3u);
    EXPECT_EQ(cursors[0], "");
    std::sort(cursors.begin() + 1, cursors.end());
    EXPECT_EQ(cursors, (std::vector<std::string>{"", "", "2"}));
    EXPECT_EQ(screen->titles(), (std::vector<std::string>{"三", "二"}));
    EXPECT_EQ(screen->currentPage(), 2);
    EXPECT_EQ(screen->lastId(), "2");
    EXPECT_FALSE(screen->isPull());
}

// Answers that are not a page: nothing changes, the loading state ends and the next trigger may
// ask again; a successful answer without a list ends the paging as an empty page.
TEST_F(PagedListTest, ErrorsAndOddAnswers)
{
    struct Case {
        const char* name;
        Mode mode;
        bool transportFailure;
        std::vector<std::string> rowsAfter;
        int32_t pageAfter;
        std::string cursorAfter;
    };
    const std::vector<Case> cases = {
        {"refused", Mode::refused, false, {"三", "二"}, 2, "2"},
        {"transport failure", Mode::pages, true, {"三", "二"}, 2, "2"},
        {"login expired", Mode::loginExpired, false, {"三", "二"}, 2, "2"},
        {"no list", Mode::okWithoutList, false, {"三", "二"}, 3, ""},
        {"numeric cursor", Mode::numericCursor, false, {"三", "二", "九"}, 3, "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mode = Mode::pages;
        sandbox().server().clearFaults();
        auto screen = makeScreen();
        screen->setDonotCache(true);
        screen->requestFirstPage();
        ASSERT_TRUE(waitIdle(*screen));

        mode = c.mode;
        if (c.transportFailure)
            sandbox().server().setFault(kScriptedPath, sandbox::Fault{sandbox::Fault::Kind::drop});
        const int finishesBefore = screen->finishes;
        screen->requestNextPage();
        ASSERT_TRUE(screen->isRequestNextPage());
        ASSERT_TRUE(waitIdle(*screen)) << "the list must not stay in its loading state";
        runUntilIdle();
        EXPECT_EQ(screen->finishes, finishesBefore + 1);
        EXPECT_EQ(screen->tableView()->tableFooterView(), nullptr);
        EXPECT_EQ(screen->titles(), c.rowsAfter);
        EXPECT_EQ(screen->currentPage(), c.pageAfter);
        EXPECT_EQ(screen->lastId(), c.cursorAfter);
    }
}

// A first page without a list empties the list and ends the paging instead of stopping the program.
TEST_F(PagedListTest, FirstPageWithoutAListIsAnEmptyLastPage)
{
    mode = Mode::okWithoutList;
    auto screen = makeScreen();
    screen->dataSource()->modelArray().push_back(kit::Object(std::string("old")));
    screen->requestFirstPage();
    ASSERT_TRUE(waitIdle(*screen));
    EXPECT_TRUE(screen->dataSource()->modelArray().empty());
    EXPECT_FALSE(screen->hasNextPage());
}

// Dragging past the end asks for the next page; scrolling there without a finger does not.
TEST_F(PagedListTest, DraggingPastTheEndAsksForTheNextPage)
{
    auto screen = makeScreen();
    auto nav = kit::NavigationController::makeWithRootViewController(screen);
    auto window = show(nav);
    auto table = screen->tableView();
    screen->scrollViewDidScroll(*table); // not dragging, empty list
    EXPECT_FALSE(screen->isRequestNextPage());

    screen->requestFirstPage();
    ASSERT_TRUE(waitIdle(*screen));
    settle();
    // Programmatic scrolling past the end sends nothing.
    table->setContentOffset({0, table->contentSize().height + 100});
    EXPECT_FALSE(screen->isRequestNextPage());
    table->setContentOffset({0, -table->contentInset().top});

    kit::testing::drag(window, {180, 500}, {180, 100}, 0.3);
    EXPECT_TRUE(screen->isRequestNextPage() || sandbox().requestLog(kScriptedPath).size() == 2);
    ASSERT_TRUE(waitIdle(*screen));
    EXPECT_EQ(cursorsSent(), (std::vector<std::string>{"", "2"}));
    settle();
}

// The real topic list of the sandbox pages through the facade the application uses.
TEST_F(PagedListTest, PagesTheTopicListOfTheSandbox)
{
    auto screen = kit::create<TopicListScreen>();
    screen->registerPageationMethodClass<ATForumListFacade, ATForumListResult>({{"limit", 3}, {"type", 0}});
    screen->registerPageationMethodClass<std::string, ATForumListResult>({{"ignored", true}});
    EXPECT_EQ(screen->params().value("limit", 0), 3) << "a class that is not a facade is ignored";
    screen->loadViewIfNeeded();
    screen->requestFirstPage();
    ASSERT_TRUE(waitIdle(*screen));
    EXPECT_EQ(screen->titles().size(), 3u);
    EXPECT_TRUE(screen->hasNextPage());
    // Page after page, three at a time, until a short page ends the list; no topic comes twice.
    for (int page = 2; page <= 100 && screen->hasNextPage(); ++page) {
        size_t before = screen->titles().size();
        screen->requestNextPage();
        ASSERT_TRUE(waitIdle(*screen));
        size_t added = screen->titles().size() - before;
        EXPECT_TRUE(added == 3 || !screen->hasNextPage()) << "page " << page << " added " << added;
    }
    EXPECT_FALSE(screen->hasNextPage());
    EXPECT_GT(screen->titles().size(), 3u);
    const auto titles = screen->titles();
    EXPECT_EQ(std::set<std::string>(titles.begin(), titles.end()).size(), titles.size());
}

TEST_F(PagedListTest, ScreenshotOfAListWithItsFooter)
{
    auto screen = makeScreen(false);
    screen->setTitle("话题");
    auto nav = kit::NavigationController::makeWithRootViewController(screen);
    auto window = show(nav);
    EXPECT_EQ(screen->navigationItem().leftBarButtonItem(), nullptr) << "the root of its stack has no back item";
    screen->requestFirstPage();
    ASSERT_TRUE(waitIdle(*screen));
    window->layoutIfNeeded();
    auto cells = screen->tableView()->visibleCells();
    ASSERT_EQ(cells.size(), 2u);
    for (const auto& cell : cells)
        EXPECT_GE(cell->convertRect(cell->bounds(), nullptr).y(), 64) << "no row starts behind the bar";
    sandbox().server().setFault(kScriptedPath, sandbox::Fault{sandbox::Fault::Kind::none, 0.3});
    screen->requestNextPage();
    settle();
    ASSERT_EQ(screen->tableView()->tableFooterView(), screen->footerView());
    ASSERT_NE(screen->footerView()->window(), nullptr);

    const auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    const auto path = (folder / "paged_list_with_footer.png").string();
    ASSERT_TRUE(kit::testing::screenshot(window, path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    ASSERT_TRUE(waitIdle(*screen));
}

// The table flavour's pieces: insets for the two bars, the refresh control (unless told not to),
// prototype cells, the cell factories, and a list embedded as a page of another screen.
TEST_F(PagedListTest, TableFlavourPiecesAndEmbeddedLists)
{
    auto screen = makeScreen();
    auto table = screen->tableView();
    EXPECT_EQ(table->contentInset(), (kit::EdgeInsets{64, 0, 49, 0}));
    EXPECT_EQ(table->scrollIndicatorInsets(), (kit::EdgeInsets{64, 0, 49, 0}));
    ASSERT_NE(screen->storeRefreshControl(), nullptr);
    const auto& settings = screen->storeRefreshControl()->settings();
    EXPECT_EQ(settings.plist, "xq");
    EXPECT_EQ(settings.color, XQTheme::black);
    EXPECT_EQ(settings.dropHeight, 80);
    EXPECT_EQ(settings.scale, 0.7);
    EXPECT_EQ(settings.horizontalRandomness, 300);

    auto bare = makeScreen(false);
    bare->setDonotAddRefresh(true);
    bare->loadViewIfNeeded();
    EXPECT_EQ(bare->storeRefreshControl(), nullptr);
    bare->scrollViewDidScroll(*bare->tableView()); // nothing to forward to

    auto prototype = screen->cellForReuseidentifier<XQTableViewCell>("topic");
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(screen->cellForReuseidentifier<XQTableViewCell>("topic"), prototype);
    EXPECT_NE(screen->cellForReuseidentifier<XQTableViewCell>("other"), prototype);
    EXPECT_EQ(prototype->superview(), nullptr) << "prototypes never enter the table";

    auto title = XQTableViewCell::genTitleLabel();
    EXPECT_NE(XQTableViewCell::genTitleLabel(), title) << "a new label on every call";
    EXPECT_EQ(title->numberOfLines(), 2);
    EXPECT_EQ(title->font().pointSize(), 15);
    EXPECT_TRUE(title->clipsToBounds());
    EXPECT_EQ(title->backgroundColor(), kit::Color::whiteColor());
    auto little = XQTableViewCell::genLittleLabel();
    EXPECT_EQ(little->font().pointSize(), 12);
    EXPECT_EQ(little->textColor(), kit::Color::fromRGB255(170, 170, 187));
    auto picture = XQTableViewCell::genImageView();
    EXPECT_EQ(picture->contentMode(), kit::ContentMode::scaleAspectFill);
    EXPECT_TRUE(picture->clipsToBounds());
    EXPECT_NE(picture->image(), nullptr);

    // Embedded as a page: no back item and no swipe-back, even inside a navigation stack.
    auto host = kit::create<XQViewController>();
    auto nav = kit::NavigationController::makeWithRootViewController(host);
    show(nav);
    auto embedded = makeScreen(false);
    embedded->setTopViewController(host);
    nav->pushViewController(embedded, false);
    settle();
    EXPECT_TRUE(embedded->isRootViewController());
    EXPECT_EQ(embedded->navigationItem().leftBarButtonItem(), nullptr);
    EXPECT_FALSE(embedded->gestureRecognizerShouldBegin(*nav->interactivePopGestureRecognizer()));
}

// A list names the result class of its facade when it registers; without it (or with a class that
// is no model) the registration does not compile, rather than stopping the program at the first
// answer.
template <class... Classes>
concept Registers = requires(TopicListScreen& s)
{
    s.template registerPageationMethodClass<Classes...>(kit::Json());
};
static_assert(Registers<ATForumListFacade, ATForumListResult>);
static_assert(!Registers<ATForumListFacade>);
static_assert(!Registers<ATForumListFacade, void>);
static_assert(!Registers<ATForumListFacade, std::string>);
// The same holds for a facade the list made itself.
template <class... Classes>
concept RegistersMadeFacade = requires(TopicListScreen& s, std::shared_ptr<ATMethodFacade> facade)
{
    s.template registerFacade<Classes...>(facade, kit::Json());
};
static_assert(RegistersMadeFacade<ATForumListResult>);
static_assert(!RegistersMadeFacade<>);
static_assert(!RegistersMadeFacade<std::string>);

// A measuring cell as tall as its topic's title, wrapped at the cell's width.
class TitleHeightCell final : public XQTableViewCell {
public:
    void setup() override
    {
        XQTableViewCell::setup();
        title_ = genLabel();
        title_->setNumberOfLines(0);
        contentView()->addSubview(title_);
        auto content = contentView();
        kit::makeConstraints(title_, [&](kit::ConstraintMaker& make) { make.edges().equalTo(content); });
    }
    void fillModel(const kit::Object& model) override
    {
        if (auto topic = model.as<ATForumModel>())
            title_->setText(topic->title);
    }

protected:
    friend class kit::Creation;
    TitleHeightCell(kit::TableViewCellStyle style, std::string reuseIdentifier)
        : XQTableViewCell(style, std::move(reuseIdentifier))
    {}

private:
    std::shared_ptr<kit::Label> title_;
};

// Rows whose models differ in one field only (the title; a long and a short title, two titles of
// one length, the same fields in a new model) each get the height of what they show, however often
// and in whatever order they are measured: the kept heights are kept by all of a model's fields.
TEST_F(PagedListTest, RowsDifferingInOneFieldGetTheirOwnHeights)
{
    kit::FittingSizeCache::shared().clear();
    auto screen = makeScreen();
    auto prototype = screen->cellForReuseidentifier<TitleHeightCell>("titled");
    auto topicWithTitle = [](const std::string& title) {
        auto model = std::make_shared<ATForumModel>();
        model->forumId = 7;
        model->title = title;
        return model;
    };
    const std::string longTitle(600, 'w');
    const std::string otherLongTitle = longTitle.substr(0, 300) + std::string(300, 'i');
    struct Row {
        std::string title;
        double height = 0;
    };
    std::vector<Row> rows{{"w"}, {longTitle}, {"i"}, {otherLongTitle}, {longTitle + " w w w w w w w w w w w w"}};
    for (auto& row : rows)
        row.height = screen->heightForPrototype(*prototype, kit::Object(topicWithTitle(row.title)), 200);
    EXPECT_GT(rows[1].height, 2 * rows[0].height);
    EXPECT_GT(rows[4].height, rows[1].height);
    EXPECT_NE(rows[1].height, rows[3].height) << "two long titles of one length";
    for (int pass = 0; pass < 2; ++pass) {
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            SCOPED_TRACE(it->title.substr(0, 8));
            EXPECT_EQ(screen->heightForPrototype(*prototype, kit::Object(topicWithTitle(it->title)), 200), it->height);
        }
    }
}

// A list whose table is asked for before its view has loaded makes one table: the one in its view.
TEST_F(PagedListTest, ATableAskedForBeforeTheViewLoadsIsTheOneShown)
{
    auto screen = makeScreen(false);
    ASSERT_FALSE(screen->isViewLoaded());
    auto table = screen->tableView();
    EXPECT_EQ(table->superview(), screen->view());
    EXPECT_EQ(screen->tableView(), table);
    size_t tables = 0;
    for (const auto& child : screen->view()->subviews())
        tables += std::dynamic_pointer_cast<kit::TableView>(child) ? 1 : 0;
    EXPECT_EQ(tables, 1u);
}

// Pulling the list down far enough asks for the first page again; the control settles when the
// answer is in.
TEST_F(PagedListTest, PullingTheListDownAsksForTheFirstPage)
{
    auto screen = makeScreen(false);
    auto nav = kit::NavigationController::makeWithRootViewController(screen);
    auto window = show(nav);
    screen->requestFirstPage();
    ASSERT_TRUE(waitIdle(*screen));
    settle();
    kit::testing::drag(window, {180, 150}, {180, 600}, 1.0, 30);
    // The list is shorter than the screen, so the drag also passed its end and asked for the next
    // page; the pull then asked for the first page, whose answer is the one that counts.
    ASSERT_TRUE(waitFor([&] { return facade_->answered() == 3 && !screen->isRequestNextPage(); }));
    // The next page and the pull's first page leave within the same drag, on connections of their
    // own: the server may take either first.
    auto cursors = cursorsSent();
    ASSERT_EQ(cursors.size(), 3u);
    EXPECT_EQ(cursors[0], "");
    std::sort(cursors.begin() + 1, cursors.end());
    EXPECT_EQ(cursors, (std::vector<std::string>{"", "", "2"}));
    EXPECT_EQ(screen->currentPage(), 2);
    EXPECT_EQ(screen->lastId(), "2");
    EXPECT_EQ(screen->titles(), (std::vector<std::string>{"三", "二"}));
    settle();
    EXPECT_NE(screen->storeRefreshControl()->state(), kit::StoreHouseRefreshControl::State::refreshing);
}

TEST(PagedListDeathTest, AnswerOfAnUnnamedClassStopsTheDefaultRule)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const kit::Json answer = {{"status", 200}, {"data", {{"list", kit::Json::array()}, {"lastId", ""}}}};
    std::string cursor;
    EXPECT_DEATH(XQTableViewController::defaultPageRule(kit::Object(), &answer, cursor),
                 "cannot auto convert result list");
    EXPECT_DEATH(kit::create<XQPageableViewController>()->reloadData(), "subclass must be impl \\(reloadData\\)");
}

// The default rule: the cursor moves only with a text.
TEST(PageRuleTest, CursorMovesOnlyWithAText)
{
    XQPageResultReader::registerPageResult<ATForumListResult>();
    ATForumListResult typed;
    typed.data.list.resize(2);
    const kit::Object result(std::make_shared<ATForumListResult>(typed));
    struct Case {
        kit::Json data;
        std::string cursorAfter;
        size_t rows;
    };
    const std::vector<Case> cases = {
        {{{"list", kit::Json::array()}, {"lastId", "7"}}, "7", 2},
        {{{"list", kit::Json::array()}, {"lastId", ""}}, "", 2},
        {{{"list", kit::Json::array()}}, "old", 2},
        {{{"list", kit::Json::array()}, {"lastId", nullptr}}, "old", 2},
        {{{"list", kit::Json::array()}, {"lastId", 12}}, "old", 2},
        {{{"lastId", "7"}}, "", 0},
        {{{"list", "x"}}, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data.dump());
        const kit::Json answer = {{"status", 200}, {"data", c.data}};
        std::string cursor = "old";
        auto rows = XQTableViewController::defaultPageRule(result, &answer, cursor);
        EXPECT_EQ(cursor, c.cursorAfter);
        EXPECT_EQ(rows.size(), c.rows);
    }
}

} // namespace
