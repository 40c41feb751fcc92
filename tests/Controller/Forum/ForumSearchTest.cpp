// The topic search result list against the sandbox, hosted by a search display controller: results
// and the empty state, the create entry, text passed while a search runs, and no cache.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Forum/ForumFixture.h"
#include "tests/support/ScreenDriver.h"

#include "Controller/Discover/XQSearchContainerController.h"
#include "Controller/Forum/XQForumCreatePostsViewController.h"
#include "Controller/Forum/XQForumPreCreateViewController.h"
#include "Controller/Forum/ForumFeature.h"
#include "Controller/Forum/XQSearchTopicViewController.h"
#include "tests/support/PlaceholderPixels.h"
#include "kit/testing/Screenshot.h"
#include "kit/testing/TypeText.h"
#include "Controller/Forum/XQTopicSearchResultViewController.h"
#include "core/KQUtilImageProcessing.h"
#include "core/RZAutoCodingWarp.h"
#include "core/ScreenRouter.h"
#include "tests/support/NamedScreen.h"
#include "kit/testing/Finder.h"
#include "kit/ui/SearchBar.h"
#include "kit/ui/SearchDisplayController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"

namespace {

// Request parameters as a sorted map, whatever order they were sent in.
std::map<std::string, std::string> searchParamsOf(const kit::Json& json)
{
    // A string keeps its own text and any other type is dumped as JSON, so the string "0" and the
    // number 0 both become 0 in the map. Comparisons made through it check names and values, not
    // JSON types.
    std::map<std::string, std::string> out;
    for (const auto& [key, value] : json.items())
        out[key] = value.is_string() ? value.get<std::string>() : value.dump();
    return out;
}

using forum_test::ForumTest;

// Fixture for two kinds of test. Those that call showHost() drive a bare result list through
// host_, display_ and results_; the ones for the whole search screen build their own page and
// leave the three pointers null, which releaseScreens() tolerates.
class ForumSearchTest : public ForumTest {
protected:
    // The common search's results under a topic search page (made by their route).
    static std::shared_ptr<XQSearchContainerController> resultsOf(const std::shared_ptr<XQSearchTopicViewController>& page)
    {
        // The cast gives null when the page holds some other kind of result controller.
        return std::dynamic_pointer_cast<XQSearchContainerController>(page->searchResultController());
    }

    void TearDown() override
    {
        // The router is shared by the whole process, and a test may register a factory that
        // captures its own locals by reference. Clearing it here keeps such a factory from being
        // called after those locals are gone.
        ScreenRouter::shared().resetForTesting();
        ForumTest::TearDown();
    }

    void releaseScreens() override
    {
        // The fixture lets go from the outside in: first the display controller, which was made
        // with the bar and the host, then the list, then the host. The base class releases its own
        // screens last.
        display_.reset();
        results_.reset();
        host_.reset();
        ForumTest::releaseScreens();
    }

    // A screen with a search bar whose display controller shows the result list.
    void showHost()
    {
        sandbox(10001);
        host_ = kit::create<NamedScreen>("search host");
        push(host_);
        auto bar = kit::SearchBar::create();
        host_->view()->addSubview(bar);
        display_ = kit::SearchDisplayController::makeWithSearchBar(bar, host_);
        // The list needs both links set below. Without the display controller, enterCreateTopic()
        // logs its event but opens no screen; without the top view controller, a selected row
        // opens nothing.
        results_ = XQTopicSearchResultViewController::init();
        results_->setDisplayController(display_);
        results_->setTopViewController(host_);
        // The same list object serves the results table as data source and as delegate. The casts
        // share ownership with results_, which keeps the list alive for the length of the test.
        display_->setSearchResultsDataSource(std::static_pointer_cast<kit::TableViewDataSource>(results_));
        display_->setSearchResultsDelegate(std::static_pointer_cast<kit::TableViewDelegate>(results_));
        // Activated after the source and delegate are in place, so the results table has something
        // to ask from the start.
        display_->setActive(true);
        settle();
    }

    bool waitForAnswer()
    {
        // The first-page flag goes up inside updateSearchText() and comes down when the search
        // ends, so call this after passing text. With no search running the condition already
        // holds and the wait ends at once. The screen is settled even after a timeout, and the
        // result is left for the caller to assert.
        bool done = waitFor([&] { return !results_->isRequestFirstPage(); });
        settle();
        return done;
    }

    std::shared_ptr<NamedScreen> host_;
    std::shared_ptr<kit::SearchDisplayController> display_;
    std::shared_ptr<XQTopicSearchResultViewController> results_;
};

// Walks one list through a search that finds topics, one that finds none, and the create entry,
// first with the display controller present and then without it.
TEST_F(ForumSearchTest, ResultsOrTheEmptyStateWithItsCreateEntry)
{
    showHost();
    // The flag drops as soon as text is passed, before any answer has come.
    EXPECT_TRUE(results_->isFirstLoad());
    results_->updateSearchText("球鞋");
    EXPECT_FALSE(results_->isFirstLoad());
    ASSERT_TRUE(waitForAnswer());
    // Whole maps are compared, so an extra parameter fails as well as a wrong one. The first page
    // is asked for with an empty lastId.
    EXPECT_EQ(searchParamsOf(sentParams("/forum/search").at(0)),
              (std::map<std::string, std::string>{{"keyword", "球鞋"}, {"lastId", ""}}));
    // Fetched once and reused below: the second search has to refill this same table.
    auto results = display_->searchResultsTableView();
    ASSERT_GT(results->numberOfRowsInSection(0), 0);
    // Having no superview means the empty view is out of the view tree, not merely hidden.
    EXPECT_EQ(results_->searchEmptyView()->superview(), nullptr);

    results_->updateSearchText("没有这样的话题");
    ASSERT_TRUE(waitForAnswer());
    EXPECT_EQ(results->numberOfRowsInSection(0), 0);
    EXPECT_EQ(results_->searchEmptyView()->superview(), results);
    EXPECT_TRUE(kit::testing::findViewByText(results_->searchEmptyView(), "暂时没有这个话题哦"));

    // Called directly, in place of a tap on the button in the empty view. It has to do two things:
    // push the pre-create screen and log the event, whose payload is compared as literal text,
    // spelling included.
    results_->enterCreateTopic();
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<XQForumPreCreateViewController>(nav_->topViewController()));
    EXPECT_EQ(events().back(), (kiv_test::Event{"topicPage", R"({"version_2":"searchCretae"})"}));

    // The display controller gone: the event alone.
    nav_->popToViewController(host_, false);
    // Back on the host first, so that the later check of the top controller can tell "nothing was
    // pushed" from "the earlier screen is still there".
    settle();
    // This drops the fixture's reference; the list is expected to cope with a display controller
    // that no longer exists.
    display_.reset();
    results_->enterCreateTopic();
    settle();
    EXPECT_EQ(nav_->topViewController(), host_);
    EXPECT_EQ(events().back(), (kiv_test::Event{"topicPage", R"({"version_2":"searchCretae"})"}));
}

// Each answer decides the empty state afresh: an empty one puts it over the results table, the next
// one with topics takes it away again.
TEST_F(ForumSearchTest, EachAnswerShowsOrRemovesTheEmptyState)
{
    showHost();
    auto results = display_->searchResultsTableView();
    struct Answer {
        const char* keyword;
        bool empty;
    };
    // The order matters: empty to found, found to empty and back again, then found twice with the
    // same keyword, so both changes and an unchanged state are covered on one list.
    const std::vector<Answer> answers = {
        {"没有这样的话题", true}, {"球鞋", false}, {"没有这样的话题", true}, {"复古", false}, {"复古", false}};
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.keyword);
        results_->updateSearchText(answer.keyword);
        ASSERT_TRUE(waitForAnswer());
        EXPECT_EQ(results->numberOfRowsInSection(0) == 0, answer.empty);
        // This checks the list's own empty view; the next check searches the whole table for its
        // text, so a second copy left behind by an earlier answer would also be noticed.
        EXPECT_EQ(results_->searchEmptyView()->superview(), answer.empty ? results : nullptr);
        EXPECT_EQ(kit::testing::findViewByText(results, "暂时没有这个话题哦") != nullptr, answer.empty);
    }
}

// A tapped result opens that topic's page on the host's stack; with no host, nothing opens.
TEST_F(ForumSearchTest, ATappedResultOpensItsTopicPage)
{
    // Declared ahead of the factory that captures it by reference. The factory answers for the
    // topic page's name with a plain named screen, so the test sees the parameters passed without
    // building the real page.
    std::vector<kit::Json> opened;
    ScreenRouter::shared().registerScreen("XQPostsWarpViewController", [&opened](const kit::Json& parameters) {
        opened.push_back(parameters);
        return std::shared_ptr<kit::ViewController>(kit::create<NamedScreen>("XQPostsWarpViewController"));
    });
    showHost();
    // Typed text brings the results table up over the host.
    auto bar = display_->searchBar();
    // Three separate steps, since showHost() ties the bar to the display controller but not to the
    // list: the bar gets its text, the display controller is told of the change, and the list is
    // given the keyword to search.
    bar->setText("球鞋");
    display_->textDidChange(*bar, "球鞋");
    results_->updateSearchText("球鞋");
    ASSERT_TRUE(waitForAnswer());
    auto results = display_->searchResultsTableView();
    // The selection below goes through the table as a member's tap would, so the table must be on
    // screen first.
    ASSERT_TRUE(results->window());
    // Two rows are needed because the second is selected. Using row 1 rather than row 0 shows that
    // the index is really carried through to the topic.
    ASSERT_GE(results->numberOfRowsInSection(0), 2);
    results->userSelectRowAtIndexPath(kit::IndexPath::forRow(1, 0)); // through the table's delegate
    settle();
    ASSERT_EQ(opened.size(), 1u);
    // A missing key would read as 0 or as an empty title and so differ from a topic that has both.
    EXPECT_EQ(opened[0].value("forumId", 0), results_->topicAt(1)->forumId);
    EXPECT_EQ(opened[0]["model"].value("title", ""), results_->topicAt(1)->title);
    auto page = std::dynamic_pointer_cast<NamedScreen>(nav_->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(nav_->viewControllers().size(), 3u); // root, host, topic page

    nav_->popToViewController(host_, false);
    settle();
    // With the host taken away the delegate method is called directly. The count of opened pages
    // staying at 1 shows that the route was not even made.
    results_->setTopViewController(nullptr);
    results_->didSelectRowAtIndexPath(*results, kit::IndexPath::forRow(0, 0));
    settle();
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(nav_->topViewController(), host_);
}

// Three texts lead to two requests: "球" goes out at once, "球鞋" is replaced while it waits, and
// "球鞋清洁" is sent when the first search ends.
TEST_F(ForumSearchTest, TextPassedWhileASearchRunsIsSearchedAfterItAndNothingIsCached)
{
    showHost();
    results_->updateSearchText("球");
    ASSERT_TRUE(results_->isRequestFirstPage());
    results_->updateSearchText("球鞋");
    results_->updateSearchText("球鞋清洁");
    // The request count is part of the condition because the flag alone would also be satisfied by
    // the first search ending with no second one after it.
    ASSERT_TRUE(waitFor([&] { return sentParams("/forum/search").size() == 2 && !results_->isRequestFirstPage(); }));
    settle();
    EXPECT_EQ(sentParams("/forum/search").back()["keyword"], "球鞋清洁");
    ASSERT_GT(results_->dataSource()->modelArray().size(), 0u);

    // A second list that has been given no text must start empty although the first one holds
    // topics, which shows that results are not shared between lists.
    auto again = XQTopicSearchResultViewController::init();
    EXPECT_TRUE(again->dataSource()->modelArray().empty());
}

// --- Topic search screen ----------------------------------------------------------------------------

TEST_F(ForumSearchTest, SearchScreenOpensOnTopicsAndPassesTextAndSearchKey)
{
    sandbox(10001);
    // Registration comes first because the page is then made by name through the router.
    ForumFeature::registerFeature({});
    auto screen = std::dynamic_pointer_cast<XQSearchTopicViewController>(
        ScreenRouter::shared().make("XQSearchTopicViewController"));
    ASSERT_TRUE(screen);
    push(screen);
    EXPECT_TRUE(screen->searchBar()->isFirstResponder());
    auto results = resultsOf(screen);
    EXPECT_EQ(results->searchType(), XQCommSearchType::Topic);
    EXPECT_EQ(results->topViewController(), screen);
    auto topics = results->listAt(XQCommSearchType::Topic);
    // Waits until at least `sent` searches have gone out since the test began and none is running.
    // The count is a running total, so later steps pass an earlier total plus one.
    auto idle = [&](size_t sent) {
        return waitFor([&] {
            return sentParams("/forum/search").size() >= sent && !topics->isRequestFirstPage();
        });
    };

    // Typing asks for recommendations of the text ("type" "0"), the search key for full results.
    ASSERT_TRUE(kit::testing::typeText("球鞋"));
    EXPECT_EQ(results->searchText(), "球鞋");
    ASSERT_TRUE(idle(1));
    settle();
    // Settling may let a follow-up search start for text that arrived during the first one, so the
    // wait is repeated before the last request is read.
    ASSERT_TRUE(idle(1));
    EXPECT_EQ(sentParams("/forum/search").back()["keyword"], "球鞋");
    EXPECT_EQ(sentParams("/forum/search").back()["type"], "0");
    // Typing may cause more than one request, so the total is read here instead of being assumed.
    size_t typed = sentParams("/forum/search").size();
    ASSERT_TRUE(kit::testing::pressReturn());
    EXPECT_FALSE(screen->searchBar()->isFirstResponder());
    ASSERT_TRUE(idle(typed + 1));
    settle();
    EXPECT_EQ(sentParams("/forum/search").back()["keyword"], "球鞋");
    EXPECT_EQ(sentParams("/forum/search").back()["type"], "1");
    EXPECT_GT(topics->dataSource()->modelArray().size(), 0u);
    EXPECT_TRUE(topics->emptyView()->isHidden());

    // A composition under way sends nothing; its commit does.
    size_t searched = sentParams("/forum/search").size();
    // The search key took the focus away, and text can be composed only in a focused field.
    ASSERT_TRUE(screen->searchBar()->becomeFirstResponder());
    ASSERT_TRUE(kit::testing::typeMarkedText("xie"));
    settle();
    EXPECT_EQ(sentParams("/forum/search").size(), searched);
    ASSERT_TRUE(kit::testing::commitMarkedText("鞋"));
    ASSERT_TRUE(idle(searched + 1));
    settle();
    // The committed character is appended to what the field already held: "球鞋" plus "鞋" gives
    // "球鞋鞋".
    EXPECT_EQ(sentParams("/forum/search").back()["keyword"], "球鞋鞋");

    // Scrolling the results puts the keyboard away.
    ASSERT_TRUE(screen->searchBar()->isFirstResponder());
    auto table = topics->tableView();
    // Converting to a null view gives window coordinates, which the drag needs. The finger starts
    // 300 points down the table's bounds and moves 200 points up.
    kit::Point from = table->convertPoint({table->bounds().midX(), 300}, nullptr);
    kit::testing::drag(table->window(), from, {from.x, from.y - 200}, 0.3);
    settle();
    EXPECT_FALSE(screen->searchBar()->isFirstResponder());
    // One less than the present total, so the wait for typed + 2 below asks for exactly one more
    // search: with 4 sent, typed is 3 and the wait is for 5.
    typed = sentParams("/forum/search").size() - 1;

    // Nothing found: "去创建" opens the create-topic screen with the light bar.
    screen->searchBar()->setText("没有这样的话题");
    // The handler is called directly after setting the text, so this step does not depend on the
    // keyboard that the drag has just put away.
    screen->searchBarSearchButtonClicked(*screen->searchBar());
    ASSERT_TRUE(idle(typed + 2));
    settle();
    EXPECT_FALSE(topics->emptyView()->isHidden());
    EXPECT_EQ(topics->emptyView()->label()->text(), "暂时没有这个话题哦~");
    ASSERT_TRUE(kiv_test::tapView(topics->emptyView()->button()));
    settle();
    auto create = std::dynamic_pointer_cast<XQForumCreatePostsViewController>(nav_->topViewController());
    ASSERT_TRUE(create);
    EXPECT_EQ(create->navgationBarStyle(), XQBarStyle::light);
    EXPECT_FALSE(screen->searchBar()->isFirstResponder());
    nav_->popViewControllerAnimated(false);
    settle();
    EXPECT_TRUE(screen->searchBar()->isFirstResponder()); // back: the keyboard comes up again
}

// The search field stands in the bar right of the back arrow at every width, and shows what a
// member reads there: its placeholder, then the typed text, inside a 0.5-point border of RGB
// 221,221,221 on the white bar.
TEST_F(ForumSearchTest, TheBarShowsTheSearchFieldWithItsPlaceholderTextAndBorder)
{
    sandbox(10001);
    kiv_test::forEachScreenWidth([&](double w) {
        // Each width gets a new window and a new page, so no layout from the previous width is
        // carried over. An ASSERT that fails in here leaves the lambda, not the test body.
        openHostWindow();
        auto screen = XQSearchTopicViewController::init();
        push(screen);
        auto field = screen->searchBar()->searchField();
        window_->layoutIfNeeded();
        // In window coordinates, so it can be compared with the screen width and, once multiplied
        // by the scale, used to index the captured picture.
        const kit::Rect rect = field->convertRect(field->bounds(), nullptr);
        ASSERT_GE(rect.width(), 100);
        ASSERT_GE(rect.height(), 20);
        EXPECT_GE(rect.x(), kiv_test::backItemView(nav_)->frame().maxX());
        EXPECT_LE(rect.maxX(), w);
        EXPECT_GE(rect.y(), 20);
        EXPECT_LE(rect.maxY(), 64);

        // Pixels of the window inside the field (2 points in from its border) that pass `test`.
        const double scale = kit::Screen::mainScreen().scale();
        // Red sits in bits 16 to 23, green in 8 to 15 and blue in the lowest eight: 0xFFDDDDDD
        // gives 221, 221, 221.
        auto channels = [](uint32_t pixel) {
            return std::array<int, 3>{int((pixel >> 16) & 0xFF), int((pixel >> 8) & 0xFF), int(pixel & 0xFF)};
        };
        // Captures the window anew on each call, so a count after typing sees the new text. Points
        // become pixels through the scale: a field whose top is at 27 points is read from pixel
        // row 58 at scale 2. The 2-point margin matters because a border of 221 would itself pass
        // the `inked` test.
        auto count = [&](const std::function<bool(std::array<int, 3>)>& test) {
            auto picture = KQUtil::capture(window_);
            int found = 0;
            for (int y = int((rect.y() + 2) * scale); y < int((rect.maxY() - 2) * scale); ++y)
                for (int x = int((rect.x() + 2) * scale); x < int((rect.maxX() - 2) * scale); ++x)
                    found += test(channels(picture->pixels()[size_t(y) * size_t(picture->pixelWidth()) + size_t(x)]));
            return found;
        };
        // One channel below 235 is enough for ink, while dark needs the three of them below 90. A
        // grey of 200 is therefore inked but not dark, which is how the placeholder is told from
        // typed text.
        auto inked = [](std::array<int, 3> c) { return c[0] < 235 || c[1] < 235 || c[2] < 235; };
        auto dark = [](std::array<int, 3> c) { return c[0] < 90 && c[1] < 90 && c[2] < 90; };
        EXPECT_GT(count(inked), 40) << "no placeholder";
        EXPECT_EQ(count(dark), 0) << "the placeholder is drawn light";

        ASSERT_TRUE(kit::testing::typeText("球鞋"));
        window_->layoutIfNeeded();
        EXPECT_GT(count(dark), 40) << "no typed text";

        // Reads one pixel from the field's top edge, half way across, away from the corners. The
        // tolerance of 16 accepts 205 to 237, so a plain white 255 fails.
        auto picture = KQUtil::capture(window_);
        auto border = channels(picture->pixels()[size_t(rect.y() * scale) * size_t(picture->pixelWidth()) +
                                                 size_t(rect.midX() * scale)]);
        for (int c : border)
            EXPECT_NEAR(c, 221, 16) << "the border's top edge";
        nav_->popToRootViewControllerAnimated(false);
        settle();
    });
}

TEST_F(ForumSearchTest, Screenshots)
{
    sandbox(10001);
    kiv_test::forEachScreenWidth([&](double w) {
        openHostWindow();
        auto screen = XQSearchTopicViewController::init();
        push(screen);
        screen->searchBar()->setText("球鞋");
        screen->searchBarSearchButtonClicked(*screen->searchBar());
        auto results = resultsOf(screen)->listAt(XQCommSearchType::Topic);
        // A lowered flag says no more than that no request is running, so the page number must
        // also have reached 1 before the picture is taken.
        ASSERT_TRUE(waitFor([&] { return results->currentPage() >= 1 && !results->isRequestFirstPage(); }));
        // The shot is taken after the pictures have come, and the saved file is then checked for
        // placeholder pixels.
        ASSERT_TRUE(letPicturesArrive(window_));
        // The width goes through int because std::to_string of a double adds decimals: 320 gives
        // topic-search-320.png, not topic-search-320.000000.png.
        std::string path = std::string(FORUM_SHOTS_DIR) + "/topic-search-" + std::to_string(static_cast<int>(w)) +
                           ".png";
        EXPECT_TRUE(kit::testing::screenshot(window_, path));
        EXPECT_EQ(kiv::test::placeholderPixels(path), 0);
        nav_->popToRootViewControllerAnimated(false);
        settle();
    });
}

} // namespace
