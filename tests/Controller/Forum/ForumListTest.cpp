// The topics page of the trends home and the hot topics list against the sandbox: the cached first
// page, the carousel, the hot pairs and the newest topics paged to the end, the scroll-to-top
// answer, what each tap opens and records, and the screenshots.
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/Controller/Forum/ForumFixture.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/PlaceholderPixels.h"

#include "Controller/Forum/XQForumHotListController.h"
#include "Controller/Forum/XQForumListViewController.h"
#include "Controller/Forum/XQForumMainViewController.h"
#include "Controller/Trends/XQThredsListViewController.h"
#include "Controller/Trends/XQThredsViewController.h"
#include "Controller/Trends/XQTrendsHotCategoryViewController.h"
#include "Util/XQMarginManager.h"
#include "core/RZAutoCodingWarp.h"
#include "core/ScreenRouter.h"
#include "tests/support/NamedScreen.h"
#include "kit/testing/Finder.h"
#include "kit/testing/Screenshot.h"
#include "kit/testing/Touch.h"
#include "kit/ui/FittingSizeCache.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"

namespace {

// Request parameters as a sorted map, whatever order they were sent in.
std::map<std::string, std::string> paramsOf(const kit::Json& json)
{
    std::map<std::string, std::string> out;
    for (const auto& [key, value] : json.items())
        out[key] = value.is_string() ? value.get<std::string>() : value.dump();
    return out;
}

using kiv_test::Event;
using forum_test::ForumTest;

struct OpenedTopic {
    std::string className;
    kit::Json parameters;
};

class ForumListTest : public ForumTest {
protected:
    void TearDown() override
    {
        ScreenRouter::shared().resetForTesting();
        ForumTest::TearDown();
    }

    void releaseScreens() override
    {
        home_.reset();
        ForumTest::releaseScreens();
    }

    // The home's topics page, made by its route.
    std::shared_ptr<XQForumMainViewController> topicsPage()
    {
        return std::dynamic_pointer_cast<XQForumMainViewController>(home_->topicListController());
    }

    // The trends home on the host stack with the topics page's first page loaded.
    std::shared_ptr<XQForumListViewController> showTopics()
    {
        sandbox(10001);
        home_ = XQThredsViewController::init();
        push(home_);
        auto list = topicsPage()->newestController();
        EXPECT_TRUE(list->isRequestFirstPage()); // asked when its view loaded
        home_->titleDidSelected(2);
        EXPECT_TRUE(waitForPage(*list));
        return list;
    }

    bool waitForPage(XQTableViewController& list)
    {
        bool done = waitFor([&] { return !list.isRequestFirstPage() && !list.isRequestNextPage(); });
        settle();
        return done;
    }

    // The topic pages opened through the router, a stand-in pushed for each.
    void recordTopicPages()
    {
        ScreenRouter::shared().registerScreen("XQPostsWarpViewController", [this](const kit::Json& parameters) {
            opened_.push_back({"XQPostsWarpViewController", parameters});
            return std::shared_ptr<kit::ViewController>(kit::create<NamedScreen>("XQPostsWarpViewController"));
        });
    }

    std::vector<std::string> newTopicPageValues()
    {
        std::vector<std::string> out;
        for (const auto& event : events()) {
            if (event.name == "newTopicPage")
                out.push_back(kit::Json::parse(event.attributes).value("version_2", ""));
        }
        return out;
    }

    size_t passedTopics()
    {
        size_t count = 0;
        kit::Json doc = sandbox_->server().store().get("forum");
        for (const auto& forum : doc["forums"])
            count += forum.value("audit", 0) == 1 ? 1 : 0;
        return count;
    }

    std::shared_ptr<XQThredsViewController> home_;
    std::vector<OpenedTopic> opened_;
};

// --- Sections and paging ----------------------------------------------------------------------------

TEST_F(ForumListTest, TopicsPageShowsCarouselHotPairsAndNewestPagedToTheEnd)
{
    auto list = showTopics();
    auto page = topicsPage();
    auto& table = *list->tableView();
    EXPECT_DOUBLE_EQ(list->view()->frame().origin.y, 64);
    EXPECT_EQ(list->title(), "话题");
    EXPECT_EQ(paramsOf(sentParams("/forum/list").at(0)),
              (std::map<std::string, std::string>{{"type", "0"}, {"lastId", ""}}));

    EXPECT_EQ(list->recommendArray().size(), 4u);
    ASSERT_EQ(list->hotArray().size(), 5u);
    EXPECT_EQ(table.numberOfSections(), 3);
    EXPECT_EQ(table.numberOfRowsInSection(0), 1);
    EXPECT_EQ(table.numberOfRowsInSection(1), 3); // five hot topics, two a row
    EXPECT_EQ(table.numberOfRowsInSection(2), 20);
    // The last pair row shows one topic and a blank right half.
    auto last = std::dynamic_pointer_cast<XQHotTopicCell>(
        list->cellForRowAtIndexPath(table, kit::IndexPath::forRow(2, 1)));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->leftModel()->forumId, list->hotArray()[4].forumId);
    EXPECT_FALSE(last->rightModel());
    // The headers: "最热" with its arrow, "最新" without.
    EXPECT_EQ(list->viewForHeaderInSection(table, 1), list->hotHeader());
    EXPECT_EQ(list->hotHeader()->titleLabel()->text(), "最热");
    EXPECT_FALSE(list->hotHeader()->arrowImageView()->isHidden());
    EXPECT_EQ(list->viewForHeaderInSection(table, 2), list->newHeader());
    EXPECT_EQ(list->newHeader()->titleLabel()->text(), "最新");
    EXPECT_TRUE(list->newHeader()->arrowImageView()->isHidden());

    // Later pages only extend the newest rows, down to the last passed topic.
    auto recommendBefore = list->recommendArray().size();
    int pages = 1;
    while (!list->lastId().empty() && pages < 10) {
        list->requestNextPage();
        ASSERT_TRUE(waitForPage(*list));
        ++pages;
    }
    EXPECT_TRUE(list->lastId().empty());
    EXPECT_EQ(list->dataSource()->modelArray().size(), passedTopics());
    EXPECT_EQ(list->recommendArray().size(), recommendBefore);
    std::set<int32_t> ids;
    for (const auto& row : list->dataSource()->modelArray())
        ids.insert(row.as<ATForumModel>()->forumId);
    EXPECT_EQ(ids.size(), passedTopics()); // no topic twice
    (void)page;
}

TEST_F(ForumListTest, FirstPageIsCachedPerKindAndShownBeforeTheAnswer)
{
    auto list = showTopics();
    auto firstIds = list->dataSource()->modelArray().size();
    ASSERT_GT(firstIds, 0u);

    // A new list of the same kind reads the record before any request.
    auto again = XQForumListViewController::init(XQForumListType::newest);
    EXPECT_EQ(again->cacheFileName(), "XQForumListViewController_0");
    EXPECT_EQ(again->dataSource()->modelArray().size(), firstIds);
    EXPECT_EQ(again->recommendArray().size(), 4u);
    EXPECT_EQ(again->hotArray().size(), 5u);
    // The hot kind keeps its own record.
    auto hot = XQForumListViewController::init(XQForumListType::hot);
    EXPECT_EQ(hot->cacheFileName(), "XQForumListViewController_1");
    EXPECT_TRUE(hot->dataSource()->modelArray().empty());
    EXPECT_TRUE(hot->recommendArray().empty());
    EXPECT_EQ(hot->numberOfRowsInSection(*hot->tableView(), 0), 0);
    EXPECT_EQ(hot->numberOfRowsInSection(*hot->tableView(), 1), 0);
}

// The list asks for its first page when its view loads, whichever page of the home is current, and
// shows its record until the answer comes; becoming the current page asks for nothing more.
TEST_F(ForumListTest, TheListAsksWhenItsViewLoadsAndShowsItsRecordUntilTheAnswer)
{
    auto first = showTopics();
    const auto cachedRows = first->dataSource()->modelArray().size();
    ASSERT_GT(cachedRows, 0u);
    ASSERT_EQ(sentParams("/forum/list").size(), 1u);
    nav_->popToRootViewControllerAnimated(false);
    home_.reset();
    settle();

    auto gate = std::make_shared<sandbox::Gate>();
    sandbox::Fault held;
    held.gate = gate;
    sandbox_->server().setFault("/forum/list", held);
    home_ = XQThredsViewController::init();
    push(home_);
    auto page = topicsPage();
    auto list = page->newestController();
    ASSERT_TRUE(waitFor([&] { return gate->held() == 1; }));
    EXPECT_FALSE(page->isInMainScreen());
    auto& table = *list->tableView();
    EXPECT_EQ(list->numberOfRowsInSection(table, 0), 1);
    EXPECT_EQ(list->numberOfRowsInSection(table, 1), 3);
    EXPECT_EQ(list->numberOfRowsInSection(table, 2), static_cast<int64_t>(cachedRows));

    home_->titleDidSelected(2);
    settle();
    EXPECT_TRUE(page->isInMainScreen());
    EXPECT_EQ(gate->held(), 1u);
    gate->open();
    ASSERT_TRUE(waitForPage(*list));
    EXPECT_EQ(sentParams("/forum/list").size(), 2u); // one for each home, none for becoming current
}

TEST_F(ForumListTest, OnlyTheCurrentPagesTableAnswersScrollToTop)
{
    showTopics();
    auto follow = home_->followListController()->tableView();
    auto hot = home_->hotCategoryController()->tableView();
    auto topics = topicsPage()->newestController()->tableView();
    for (int64_t index : {2, 0, 1, 2}) {
        SCOPED_TRACE(index);
        home_->titleDidSelected(index);
        settle();
        std::vector<bool> on = {follow->scrollsToTop(), hot->scrollsToTop(), topics->scrollsToTop()};
        EXPECT_EQ(std::count(on.begin(), on.end(), true), 1);
        EXPECT_TRUE(on[static_cast<size_t>(index)]);
        EXPECT_EQ(topicsPage()->isInMainScreen(), index == 2);
    }
}

// --- Taps ---------------------------------------------------------------------------------------------

TEST_F(ForumListTest, TapsOpenTopicPagesAndTheHotListAndRecordWhatWasTapped)
{
    recordTopicPages();
    auto list = showTopics();
    auto& table = *list->tableView();
    auto newest = list->topicAt(1);
    auto hot = list->hotArray().at(3);
    auto recommended = list->recommendArray().at(2);

    list->didSelectRowAtIndexPath(table, kit::IndexPath::forRow(1, 2));
    settle();
    list->didSelectRowAtIndexPath(table, kit::IndexPath::forRow(0, 1)); // pairs answer their own taps
    settle();
    list->hotTopicTaped(hot);
    settle();
    list->didSelected(2);
    settle();
    ASSERT_EQ(opened_.size(), 3u);
    EXPECT_EQ(opened_[0].parameters.value("forumId", 0), newest->forumId);
    EXPECT_EQ(opened_[0].parameters["model"].is_null(), false);
    EXPECT_EQ(opened_[1].parameters.value("forumId", 0), hot.forumId);
    EXPECT_EQ(opened_[2].parameters.value("forumId", int64_t{0}), recommended.unionId);
    EXPECT_EQ(nav_->viewControllers().size(), 5u); // root, home and three topic pages

    list->headerTaped();
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<XQForumHotListController>(nav_->topViewController()));
    EXPECT_EQ(newTopicPageValues(),
              (std::vector<std::string>{"newTopicDetail", "hotTopicDetail",
                                        "recommendTopic_" + std::to_string(recommended.unionId), "hotTopic"}));
}

TEST_F(ForumListTest, CarouselTapPastAShrunkRecommendationListOpensNothing)
{
    recordTopicPages();
    auto list = showTopics();
    auto cell = list->recommendCell();
    list->cellForRowAtIndexPath(*list->tableView(), kit::IndexPath::forRow(0, 0));
    ASSERT_EQ(cell->cycleScrollView()->dataSourceCount(), 4);
    // Filling a page twice keeps one view in its container.
    auto container = cell->cycleScrollView()->containerWithTag(3);
    list->updateViewForIndex(1, container, {});
    list->updateViewForIndex(2, container, {});
    size_t views = 0;
    for (const auto& sub : container->subviews())
        views += std::dynamic_pointer_cast<XQRecommendView>(sub) ? 1 : 0;
    EXPECT_EQ(views, 1u);

    sandbox_->server().store().update("forum", [](kit::Json& doc) {
        kit::Json first = doc["recommend"][0];
        doc["recommend"] = kit::Json::array({first});
    });
    list->requestFirstPage();
    ASSERT_TRUE(waitForPage(*list));
    ASSERT_EQ(list->recommendArray().size(), 1u);
    list->didSelected(3); // the carousel still showed the fourth page
    settle();
    EXPECT_TRUE(opened_.empty());
}

// --- Hot topics list ------------------------------------------------------------------------------------

TEST_F(ForumListTest, HotListPagesTheMostReadTopicsAndMeasuresEachRowOnce)
{
    recordTopicPages();
    sandbox(10001);
    auto hot = XQForumHotListController::init();
    push(hot);
    ASSERT_TRUE(waitForPage(*hot));
    EXPECT_EQ(hot->title(), "最热");
    EXPECT_EQ(paramsOf(sentParams("/forum/list").at(0)),
              (std::map<std::string, std::string>{{"type", "1"}, {"lastId", ""}}));
    ASSERT_GE(hot->dataSource()->modelArray().size(), 2u);
    EXPECT_GE(hot->topicAt(0)->readCount, hot->topicAt(1)->readCount);

    auto& table = *hot->tableView();
    auto height = hot->heightForRowAtIndexPath(table, kit::IndexPath::forRow(0, 0));
    ASSERT_TRUE(height);
    EXPECT_GT(*height, 45);
    hot->topicAt(0)->height = 123; // a second display reads the stored height
    EXPECT_EQ(hot->heightForRowAtIndexPath(table, kit::IndexPath::forRow(0, 0)), 123);
    EXPECT_EQ(hot->heightForRowAtIndexPath(table, kit::IndexPath::forRow(999, 0)), 0);

    int32_t first = hot->topicAt(0)->forumId;
    hot->didSelectRowAtIndexPath(table, kit::IndexPath::forRow(0, 0));
    settle();
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0].parameters.value("forumId", 0), first);
    EXPECT_EQ(events().back(), (Event{"topicPage", R"({"version_2":"topic"})"}));
}

TEST_F(ForumListTest, RowHeightsAreKeptByContentAndFollowAChangedTopic)
{
    sandbox(10001);
    auto hot = XQForumHotListController::init();
    push(hot);
    ASSERT_TRUE(waitForPage(*hot));
    ASSERT_GE(hot->dataSource()->modelArray().size(), 1u);
    auto& table = *hot->tableView();
    auto topic = hot->topicAt(0);
    const std::string title = topic->title;
    auto measure = [&] {
        topic->height = 0;
        return hot->heightForRowAtIndexPath(table, kit::IndexPath::forRow(0, 0)).value_or(-1);
    };
    // What a prototype measures with nothing kept.
    auto fresh = [&] {
        kit::FittingSizeCache::shared().clear();
        return measure();
    };

    topic->title = "短标题";
    const double oneLine = fresh();
    topic->title = "球鞋圈里最受欢迎的限量款发售日历与抽签攻略合集，一起来看看吧";
    const double twoLines = fresh();
    ASSERT_GT(twoLines, oneLine) << "the long title takes a second line";

    // Kept heights follow the topic: a changed title is measured again (the long title's height is
    // the one kept, yet the short title gets its own), a title changed back finds its height, and
    // the same content in a new model (a refreshed page) is not measured again.
    topic->title = "短标题";
    EXPECT_EQ(measure(), oneLine);
    const size_t kept = kit::FittingSizeCache::shared().count();
    topic->title = "球鞋圈里最受欢迎的限量款发售日历与抽签攻略合集，一起来看看吧";
    EXPECT_EQ(measure(), twoLines);
    EXPECT_EQ(kit::FittingSizeCache::shared().count(), kept) << "the long title's height was kept";
    topic->title = "短标题";
    EXPECT_EQ(measure(), oneLine);
    topic->postsCount += 1;
    EXPECT_EQ(measure(), oneLine) << "a new count changes no height";
    EXPECT_EQ(kit::FittingSizeCache::shared().count(), kept + 1);
    auto copy = std::make_shared<ATForumModel>(*topic);
    hot->dataSource()->modelArray()[0] = kit::Object(copy);
    topic = copy;
    EXPECT_EQ(measure(), oneLine);
    EXPECT_EQ(kit::FittingSizeCache::shared().count(), kept + 1);
    topic->title = title;
}

// --- Screenshots ----------------------------------------------------------------------------------------

TEST_F(ForumListTest, Screenshots)
{
    sandbox(10001);
    kiv_test::forEachScreenWidth([&](double w) {
        openHostWindow();
        home_ = XQThredsViewController::init();
        push(home_);
        auto list = topicsPage()->newestController();
        ASSERT_TRUE(kiv_test::tapView(kit::testing::findViewByText(home_->titleScrollView(), "话题")));
        settle(); // the pager's scroll animation ends with the others
        ASSERT_TRUE(waitForPage(*list));
        ASSERT_TRUE(letPicturesArrive(window_));
        std::string suffix = "-" + std::to_string(static_cast<int>(w)) + ".png";
        std::string path = std::string(FORUM_SHOTS_DIR) + "/topics-page" + suffix;
        EXPECT_TRUE(kit::testing::screenshot(window_, path));
        EXPECT_EQ(kiv::test::placeholderPixels(path), 0);

        list->headerTaped();
        settle();
        auto hot = std::dynamic_pointer_cast<XQForumHotListController>(nav_->topViewController());
        ASSERT_TRUE(hot);
        ASSERT_TRUE(waitForPage(*hot));
        ASSERT_TRUE(letPicturesArrive(window_));
        path = std::string(FORUM_SHOTS_DIR) + "/hot-list" + suffix;
        EXPECT_TRUE(kit::testing::screenshot(window_, path));
        EXPECT_EQ(kiv::test::placeholderPixels(path), 0);
        nav_->popToRootViewControllerAnimated(false);
        home_.reset();
        settle();
    });
}

} // namespace
