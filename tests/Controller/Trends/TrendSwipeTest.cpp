#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Trends/TrendsFixture.h"

#include "kit/base/NotificationCenter.h"
#include "kit/net/HttpSession.h"

#include "Controller/Me/XQMyPageViewController.h"
#include "Controller/Trends/XQTrendsBridgePostsViewController.h"
#include "Controller/Trends/XQTrendsDetailRootViewController.h"
#include "Util/XQMarginManager.h"
#include "kit/testing/Screenshot.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableView.h"
#include "tests/support/PlaceholderPixels.h"
#include "kit/ui/Screen.h"
#include "shell/KivAppDelegate.h"

namespace trends_test {
namespace {

// An opener that counts what the container asks of it and grows its list on demand.
struct Opener : XQTrendsDetailRootViewControllerDelegate {
    int nextPages = 0;
    std::vector<int64_t> scrolledTo;
    std::vector<std::pair<int64_t, int64_t>> deleted;
    void requestNextPageFormTrendDetailRootView() override { ++nextPages; }
    void deleteTrendCoterieType(int64_t type, int64_t unionId) override { deleted.emplace_back(type, unionId); }
    void scrollToTrend(int64_t index) override { scrolledTo.push_back(index); }
};

std::shared_ptr<ATTrendCoterieModel> item(int32_t trendId)
{
    auto row = std::make_shared<ATTrendCoterieModel>();
    row->type = 0;
    row->trends.trendId = trendId;
    row->trends.userInfo.userId = 10002;
    row->trends.userInfo.userName = "潮流小鹿";
    return row;
}

std::shared_ptr<XQTrendCoterieList> listOf(int count, int32_t firstId = 2001)
{
    auto list = std::make_shared<XQTrendCoterieList>();
    for (int i = 0; i < count; ++i)
        list->push_back(item(firstId + i));
    return list;
}

class TrendSwipeTest : public TrendsTest {
protected:
    void SetUp() override
    {
        TrendsTest::SetUp();
        XQAnalyticsManager::resetForTesting();
    }

    std::shared_ptr<XQTrendsDetailRootViewController> open(const std::shared_ptr<XQTrendCoterieList>& list, int64_t row)
    {
        auto container = XQTrendsDetailRootViewController::initWithTrendsModel(list, row);
        container->setDelegate(opener_);
        push(container);
        return container;
    }

    // The trend ids the positions show, left to right.
    static std::vector<int32_t> shown(XQTrendsDetailRootViewController& container)
    {
        std::vector<int32_t> ids;
        for (int64_t p = 0; p < 3; ++p) {
            if (auto page = container.pageAt(p))
                ids.push_back(page->item()->trends.trendId);
        }
        return ids;
    }

    // A swipe that settles one page to the right (+1) or left (-1).
    static void swipe(XQTrendsDetailRootViewController& container, int direction)
    {
        auto scroll = container.mainScrollView();
        double w = kit::Screen::mainScreen().bounds().size.width;
        scroll->setContentOffset({scroll->contentOffset().x + direction * w, 0});
        container.settle();
    }

    std::shared_ptr<Opener> opener_ = std::make_shared<Opener>();
};

TEST_F(TrendSwipeTest, WindowsFollowTheCountAndTheRow)
{
    using W = XQTrendsDetailRootViewController::Window;
    struct Case {
        int64_t count, row;
        W window;
    };
    for (Case c : {Case{1, 0, {0, 1, 0}}, Case{2, 1, {0, 2, 1}}, Case{3, 0, {0, 3, 0}}, Case{3, 2, {0, 3, 2}},
                   Case{10, 0, {0, 3, 0}}, Case{10, 5, {4, 3, 1}}, Case{10, 9, {7, 3, 2}}, Case{0, 0, {0, 0, 0}}}) {
        auto w = XQTrendsDetailRootViewController::windowFor(c.count, c.row);
        EXPECT_EQ(w.first, c.window.first) << c.count << "/" << c.row;
        EXPECT_EQ(w.pages, c.window.pages) << c.count << "/" << c.row;
        EXPECT_EQ(w.shown, c.window.shown) << c.count << "/" << c.row;
    }
}

TEST_F(TrendSwipeTest, SwipesRotateThePagesAskForMoreAndRecordLaterSwipes)
{
    sandbox();
    auto list = listOf(10);
    auto container = open(list, 5);
    EXPECT_EQ(shown(*container), (std::vector<int32_t>{2005, 2006, 2007}));
    EXPECT_EQ(opener_->nextPages, 0);
    auto middle = container->pageAt(1);
    auto right = container->pageAt(2);

    swipe(*container, +1);
    EXPECT_EQ(container->row(), 6);
    EXPECT_EQ(shown(*container), (std::vector<int32_t>{2006, 2007, 2008}));
    // The pages that still show an item of the window keep it.
    EXPECT_EQ(container->pageAt(0), middle);
    EXPECT_EQ(container->pageAt(1), right);
    EXPECT_EQ(opener_->nextPages, 0); // 10 - 5 > 4 when the swipe began
    EXPECT_EQ(opener_->scrolledTo, (std::vector<int64_t>{6}));

    swipe(*container, +1);
    EXPECT_EQ(opener_->nextPages, 1); // 10 - 6 <= 4
    swipe(*container, -1);
    swipe(*container, -1);
    EXPECT_EQ(container->row(), 5);
    // The first swipe each way records nothing; later ones do.
    std::vector<kiv_test::Event> expected = {{"trendsDetail", R"({"version_1":"seeRight"})"},
                                                 {"trendsDetail", R"({"version_1":"seeLeft"})"}};
    std::vector<kiv_test::Event> swipes;
    for (const auto& e : events()) {
        if (e.attributes.find("see") != std::string::npos)
            swipes.push_back(e);
    }
    EXPECT_EQ(swipes, expected);
}

// Swipes that move no pages: a short list only changes the settled position; a move between the
// window's edge positions moves the row but records nothing and leaves the first-use flags alone.
TEST_F(TrendSwipeTest, ShortListsAndEdgeSwipesRecordNothing)
{
    sandbox();
    double w = kit::Screen::mainScreen().bounds().size.width;
    struct Case {
        int count;
        int64_t row;
        int direction;
        int64_t rowAfter;
        std::vector<int64_t> scrolledTo;
        double offsetAfter; // in page widths
    };
    for (const Case& c : {Case{2, 0, +1, 0, {}, 1}, Case{3, 0, +1, 0, {}, 1}, Case{3, 2, -1, 2, {}, 1},
                          Case{3, 1, +1, 1, {}, 2}, Case{10, 0, +1, 1, {1}, 1}, Case{10, 9, -1, 8, {8}, 1}}) {
        XQAnalyticsManager::resetForTesting();
        opener_ = std::make_shared<Opener>();
        auto container = open(listOf(c.count), c.row);
        settle();
        auto before = shown(*container);
        int asked = opener_->nextPages; // a short list or a last row asks when it opens
        swipe(*container, c.direction);
        settle();
        std::string label = std::to_string(c.count) + "/" + std::to_string(c.row) + "/" + std::to_string(c.direction);
        EXPECT_EQ(container->row(), c.rowAfter) << label;
        EXPECT_EQ(shown(*container), before) << label;
        EXPECT_EQ(opener_->nextPages, asked) << label;
        EXPECT_EQ(opener_->scrolledTo, c.scrolledTo) << label;
        EXPECT_DOUBLE_EQ(container->mainScrollView()->contentOffset().x, c.offsetAfter * w) << label;
        // Still unused: the first call marks the flag and answers NO.
        EXPECT_FALSE(XQAnalyticsManager::sharedInstance().firstUsingSweepRight()) << label;
        EXPECT_FALSE(XQAnalyticsManager::sharedInstance().firstUsingSweepLeft()) << label;
        nav_->popToRootViewControllerAnimated(false);
        settle();
    }
    for (const auto& e : events())
        EXPECT_EQ(e.attributes.find("see"), std::string::npos) << e.attributes;
}

TEST_F(TrendSwipeTest, AGrowingListRecentresAndAShrinkingOnePops)
{
    sandbox();
    auto list = listOf(10);
    auto container = open(list, 9);
    EXPECT_EQ(shown(*container), (std::vector<int32_t>{2008, 2009, 2010}));
    auto last = container->pageAt(2);

    for (int32_t id = 2011; id < 2016; ++id)
        list->push_back(item(id));
    container->setTrendsModelArray(list);
    container->reloadLeftAndRightData();
    EXPECT_EQ(shown(*container), (std::vector<int32_t>{2009, 2010, 2011}));
    EXPECT_EQ(container->pageAt(1), last); // the shown page is not reloaded
    EXPECT_TRUE(opener_->scrolledTo.empty());

    list->resize(5);
    container->reloadLeftAndRightData();
    settle();
    EXPECT_NE(nav_->topViewController(), container);
}

// A next page that arrives while the member drags or while the pages still move leaves the swipe
// alone: the pages go on to the page the swipe was heading for, and the window takes in the new
// items once they rest.
TEST_F(TrendSwipeTest, ANextPageArrivingDuringASwipeLeavesTheSwipeAlone)
{
    sandbox();
    const double w = kit::Screen::mainScreen().bounds().size.width;
    for (bool whileDragging : {true, false}) {
        SCOPED_TRACE(whileDragging ? "while dragging" : "while decelerating");
        auto list = listOf(10);
        auto container = open(list, 8);
        ASSERT_EQ(shown(*container), (std::vector<int32_t>{2008, 2009, 2010}));
        auto scroll = container->mainScrollView();
        const double start = scroll->contentOffset().x;
        auto grow = [&] {
            for (int32_t id = 2011; id < 2016; ++id)
                list->push_back(item(id));
            container->setTrendsModelArray(list);
            const double before = scroll->contentOffset().x;
            container->reloadLeftAndRightData();
            EXPECT_EQ(scroll->contentOffset().x, before);
        };
        // The pages' own drag (a finger on the pages moves them so).
        scroll->beginDragging();
        scroll->dragWithTranslation({-w * 0.4, 0});
        advance(0.05);
        scroll->dragWithTranslation({-w * 0.6, 0});
        ASSERT_TRUE(scroll->isDragging());
        ASSERT_GT(scroll->contentOffset().x, start + w * 0.3);
        if (whileDragging)
            grow();
        scroll->endDragging({-1200, 0});
        if (!whileDragging) {
            ASSERT_TRUE(scroll->isDecelerating());
            advance(0.05);
            grow();
        }
        advance(2.0); // the pages come to rest
        settle();
        EXPECT_FALSE(scroll->isDecelerating());
        EXPECT_EQ(container->row(), 9);
        EXPECT_EQ(shown(*container), (std::vector<int32_t>{2009, 2010, 2011}));
        EXPECT_DOUBLE_EQ(scroll->contentOffset().x, w);
        nav_->popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(TrendSwipeTest, DeletionGoesByTheItemsType)
{
    sandbox(10003);
    auto list = listOf(3, 2100);
    auto container = open(list, 0);
    container->deleteTrendsType(3, 987654);
    ASSERT_TRUE(waitFor([&] { return sentParams("/posts/del").size() == 1; }));
    ASSERT_TRUE(waitFor([&] { return !KQUtil::recentToasts().empty(); }));
    EXPECT_TRUE(opener_->deleted.empty());
    container->deleteTrendsType(1, 2100);
    ASSERT_TRUE(waitFor([&] { return sentParams("/trend/del").size() == 1; }));
    settle();
    EXPECT_TRUE(opener_->deleted.empty()); // not the viewer's trend: refused
    EXPECT_EQ(nav_->topViewController(), container);
}

TEST_F(TrendSwipeTest, OnlyTheShownPageScrollsToTopAndAPreviewShowsTheAuthorBarAsAPicture)
{
    sandbox();
    auto list = listOf(5, 2002);
    auto container = XQTrendsDetailRootViewController::initWithTrendsModel(list, 2);
    container->setDelegate(opener_);
    container->setForceTouchMode(XQTrendsDetailRootViewController::ForceTouchMode::preview);
    push(container);
    for (int64_t p = 0; p < 3; ++p) {
        auto table = container->pageAt(p)->tableView();
        ASSERT_TRUE(table);
        EXPECT_EQ(table->scrollsToTop(), p == 1) << p;
    }
    auto snapshot = container->userInfoImageView();
    EXPECT_EQ(snapshot->superview(), container->view());
    EXPECT_TRUE(snapshot->image());
    EXPECT_EQ(snapshot->frame(), (kit::Rect{20, 10, kit::Screen::mainScreen().bounds().size.width, 64}));

    // Swiped on, the new shown page takes the status-bar tap.
    auto scroll = container->mainScrollView();
    scroll->setContentOffset({2 * scroll->frame().size.width, 0});
    container->settle();
    settle();
    for (int64_t p = 0; p < 3; ++p)
        EXPECT_EQ(container->pageAt(p)->tableView()->scrollsToTop(), p == 1) << p;

    // Opened from the preview, the picture goes.
    container->setForceTouchMode(XQTrendsDetailRootViewController::ForceTouchMode::committed);
    nav_->pushViewController(kit::create<kit::ViewController>(), false);
    settle();
    nav_->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(snapshot->superview(), nullptr);
}

// A long list loads only the shown item before the container appears and its neighbours after;
// a short one loads all at once. The shown trend's composer, while up, stops the swiping.
TEST_F(TrendSwipeTest, NeighboursLoadAtTheFirstAppearanceAndAnOpenComposerStopsSwipes)
{
    struct Case {
        int count;
        int64_t row;
        std::vector<int32_t> before; // 0: a position with nothing loaded yet
        std::vector<int32_t> after;
    };
    for (const Case& c :
         {Case{10, 5, {0, 2006, 0}, {2005, 2006, 2007}}, Case{10, 0, {2001, 0, 0}, {2001, 2002, 2003}},
          Case{10, 9, {0, 0, 2010}, {2008, 2009, 2010}}, Case{3, 1, {2001, 2002, 2003}, {2001, 2002, 2003}}}) {
        SCOPED_TRACE(std::to_string(c.count) + " " + std::to_string(c.row));
        auto container = XQTrendsDetailRootViewController::initWithTrendsModel(listOf(c.count), c.row);
        container->setDelegate(opener_);
        container->view(); // loaded, not yet shown
        std::vector<int32_t> loaded;
        for (int64_t p = 0; p < 3; ++p) {
            auto page = container->pageAt(p);
            ASSERT_TRUE(page);
            loaded.push_back(page->item() ? page->item()->trends.trendId : 0);
        }
        EXPECT_EQ(loaded, c.before);
        push(container);
        EXPECT_EQ(shown(*container), c.after);
        nav_->popToRootViewControllerAnimated(false);
        settle();
    }

    auto container = open(listOf(10), 5);
    auto shownPage = container->pageAt(1);
    ASSERT_TRUE(shownPage);
    EXPECT_TRUE(container->mainScrollView()->isScrollEnabled());
    shownPage->popUp(true); // the page's composer rose
    EXPECT_FALSE(container->mainScrollView()->isScrollEnabled());
    shownPage->popUp(false);
    EXPECT_TRUE(container->mainScrollView()->isScrollEnabled());
}

// The shown page's bar fades out as the pages move (1 - p) and both neighbours' bars fade in (p),
// p being the distance moved in page widths.
TEST_F(TrendSwipeTest, HeaderBarsCrossFadeByTheDistanceMoved)
{
    sandbox();
    auto container = open(listOf(5, 2002), 2);
    auto scroll = container->mainScrollView();
    const double w = kit::Screen::mainScreen().bounds().size.width;
    struct Case {
        double offset; // in page widths; the shown page is at 1
        std::vector<double> alphas;
    };
    for (const Case& c : {Case{1, {0, 1, 0}}, Case{1.5, {0.5, 0.5, 0.5}}, Case{0.5, {0.5, 0.5, 0.5}},
                          Case{1.25, {0.25, 0.75, 0.25}}, Case{2, {1, 0, 1}}}) {
        scroll->setContentOffset({c.offset * w, 0});
        container->scrollViewDidScroll(*scroll);
        std::vector<double> alphas;
        for (int64_t p = 0; p < 3; ++p)
            alphas.push_back(container->pageAt(p)->headView()->alpha());
        for (size_t p = 0; p < 3; ++p)
            EXPECT_NEAR(alphas[p], c.alphas[p], 1e-9) << c.offset << " position " << p;
        EXPECT_DOUBLE_EQ(container->headerScrollView()->contentOffset().x, c.offset * w);
    }
}

// An animated scroll that ends settles only a removal in place: then the row stays and the window
// is worked out again around it.
TEST_F(TrendSwipeTest, AnAnimatedScrollSettlesOnlyARemoval)
{
    sandbox();
    auto list = listOf(10);
    auto container = open(list, 5);
    auto scroll = container->mainScrollView();
    const double w = kit::Screen::mainScreen().bounds().size.width;
    scroll->setContentOffset({2 * w, 0});
    container->scrollViewDidEndScrollingAnimation(*scroll);
    EXPECT_EQ(container->row(), 5);
    EXPECT_TRUE(opener_->scrolledTo.empty());

    list->erase(list->begin() + 5); // 2006, the shown item, leaves the list
    container->setDeleteAnimateFlag(true);
    container->scrollViewDidEndScrollingAnimation(*scroll);
    EXPECT_EQ(container->row(), 5);
    EXPECT_EQ(shown(*container), (std::vector<int32_t>{2005, 2007, 2008}));
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x, w);
    EXPECT_EQ(opener_->scrolledTo, (std::vector<int64_t>{5}));
    EXPECT_FALSE(container->deleteAnimateFlag());
}

// What a settled swipe or removal tells around it: the opener is asked for its next page when at
// most four items remain from the row, playing videos stop in a list of more than three items, and
// re-centred pages (the row neither first nor last) each hear that they show again. A list emptied
// by the removal closes and still asks the opener for more.
TEST_F(TrendSwipeTest, SettlingAsksForMoreStopsVideosAndTellsRecentredPages)
{
    sandbox();
    struct Case {
        const char* name;
        int count;
        int64_t row;
        int swipe;     // +1 / -1, or 0 for a removal of the shown item
        int nextPages; // asked by the settling
        int videoStops;
        int pagesTold; // viewWillAppear calls the pages got
        bool closed;
    };
    for (const Case& c :
         {Case{"right, middle", 10, 5, +1, 0, 1, 3, false}, Case{"right, near the end", 10, 6, +1, 1, 1, 3, false},
          Case{"left onto the first", 10, 1, -1, 0, 1, 0, false},
          Case{"right onto the last", 10, 8, +1, 1, 1, 0, false}, Case{"short list", 3, 0, +1, 0, 0, 0, false},
          Case{"removal, four left", 10, 5, 0, 1, 1, 3, false}, Case{"removal, many left", 20, 5, 0, 0, 1, 3, false},
          Case{"removal down to three", 4, 1, 0, 1, 0, 0, false},
          Case{"removal of the only item", 1, 0, 0, 1, 0, 0, true}}) {
        SCOPED_TRACE(c.name);
        opener_ = std::make_shared<Opener>();
        auto list = listOf(c.count);
        auto container = open(list, c.row);
        settle();
        std::string pageClass = container->pageAt(0)->className();
        auto pagesTold = [&] {
            auto begun = analyticsRecords("pageBegin");
            return std::count_if(begun.begin(), begun.end(),
                                 [&](const kit::Json& record) { return record.value("page", "") == pageClass; });
        };
        int videoStops = 0;
        auto token = kit::NotificationCenter::defaultCenter().addObserver(
            "kNotificationVideoStop", [&](const kit::Notification&) { ++videoStops; });
        const int asked = opener_->nextPages;
        const auto toldBefore = pagesTold();

        if (c.swipe != 0) {
            swipe(*container, c.swipe);
        } else {
            list->erase(list->begin() + c.row);
            container->setDeleteAnimateFlag(true);
            container->scrollViewDidEndScrollingAnimation(*container->mainScrollView());
        }
        EXPECT_EQ(opener_->nextPages - asked, c.nextPages);
        EXPECT_EQ(videoStops, c.videoStops);
        EXPECT_EQ(pagesTold() - toldBefore, c.pagesTold);
        settle();
        EXPECT_EQ(nav_->topViewController() != container, c.closed);
        nav_->popToRootViewControllerAnimated(false);
        settle();
    }
}

// Opened on an empty list or past its end, the container closes at once and still asks the opener
// for its next page.
TEST_F(TrendSwipeTest, AnEmptyListClosesAndAsksForMore)
{
    sandbox();
    struct Case {
        int count;
        int64_t row;
    };
    for (const Case& c : {Case{0, 0}, Case{3, 3}, Case{3, 7}}) {
        SCOPED_TRACE(std::to_string(c.count) + "/" + std::to_string(c.row));
        opener_ = std::make_shared<Opener>();
        auto container = open(listOf(c.count), c.row);
        settle();
        EXPECT_NE(nav_->topViewController(), container);
        EXPECT_EQ(opener_->nextPages, 1);
        nav_->popToRootViewControllerAnimated(false);
        settle();
    }
}

// A page taken out in place: the pages right of it move one position left, the page leaves its
// scroll views, and the settling of the removal lays the window out again with the same three pages.
TEST_F(TrendSwipeTest, PagesComeOutInPlaceAndTheRemovalSettlesWithTheSamePages)
{
    sandbox();
    const double w = kit::Screen::mainScreen().bounds().size.width;
    struct Case {
        const char* name;
        void (XQTrendsDetailRootViewController::*remove)();
        int64_t removed;                   // position, and the list's index of its item is 4 + removed
        std::vector<int32_t> afterRemoval; // by position, 0: no page
        std::vector<int32_t> afterSettling;
    };
    for (const Case& c :
         {Case{"left", &XQTrendsDetailRootViewController::removeEq0, 0, {2006, 2007, 0}, {2006, 2007, 2008}},
          Case{"shown", &XQTrendsDetailRootViewController::removeEq1, 1, {2005, 2007, 0}, {2005, 2007, 2008}},
          Case{"right", &XQTrendsDetailRootViewController::removeEq2, 2, {2005, 2006, 0}, {2005, 2006, 2008}}}) {
        SCOPED_TRACE(c.name);
        opener_ = std::make_shared<Opener>();
        auto list = listOf(10);
        auto container = open(list, 5);
        settle();
        std::vector<std::shared_ptr<XQTrendsBridgePostsViewController>> pages;
        for (int64_t p = 0; p < 3; ++p)
            pages.push_back(container->pageAt(p));
        auto removed = pages[static_cast<size_t>(c.removed)];

        (container.get()->*c.remove)();
        EXPECT_EQ(removed->eq(), -1);
        EXPECT_EQ(removed->view()->superview(), nullptr);
        EXPECT_EQ(removed->headView()->superview(), nullptr);
        for (int64_t p = 0; p < 3; ++p) {
            auto page = container->pageAt(p);
            int32_t expected = c.afterRemoval[static_cast<size_t>(p)];
            ASSERT_EQ(page != nullptr, expected != 0) << p;
            if (!page)
                continue;
            EXPECT_EQ(page->item()->trends.trendId, expected) << p;
            EXPECT_EQ(page->eq(), p);
            EXPECT_DOUBLE_EQ(page->view()->frame().origin.x, static_cast<double>(p) * w) << p;
            EXPECT_DOUBLE_EQ(page->headView()->frame().origin.x, static_cast<double>(p) * w) << p;
            EXPECT_EQ(page->view()->superview(), container->mainScrollView()) << p;
        }

        list->erase(list->begin() + 4 + c.removed);
        container->setDeleteAnimateFlag(true);
        container->scrollViewDidEndScrollingAnimation(*container->mainScrollView());
        EXPECT_EQ(container->row(), 5);
        EXPECT_EQ(shown(*container), c.afterSettling);
        for (int64_t p = 0; p < 3; ++p) {
            EXPECT_NE(std::find(pages.begin(), pages.end(), container->pageAt(p)), pages.end()) << p;
            EXPECT_EQ(container->pageAt(p)->eq(), p);
        }
        EXPECT_EQ(removed->view()->superview(), container->mainScrollView());
        nav_->popToRootViewControllerAnimated(false);
        settle();
    }
}

// A reload goes to the page at the position named; a position without a page, a missing item and a
// move onto a taken position change nothing.
TEST_F(TrendSwipeTest, APositionReloadsAnotherItemAndEmptyPositionsAreLeftAlone)
{
    sandbox();
    auto container = open(listOf(10), 5);
    settle();
    container->reloadTrendDetailView(2, item(3000));
    EXPECT_EQ(shown(*container), (std::vector<int32_t>{2005, 2006, 3000}));
    container->reloadTrendDetailView(0, nullptr);
    container->changeX(0, 2); // position 1 is taken
    container->changeX(0, 0); // nothing left of position 0
    EXPECT_EQ(shown(*container), (std::vector<int32_t>{2005, 2006, 3000}));
    EXPECT_EQ(container->pageAt(2)->eq(), 2);

    container->removeEq2();
    container->removeEq2();
    container->reloadTrendDetailView(2, item(3001));
    container->changeX(0, 2);
    EXPECT_EQ(shown(*container), (std::vector<int32_t>{2005, 2006}));
}

// A confirmed deletion of the viewer's own trend tells the opener its kind and id and closes.
TEST_F(TrendSwipeTest, AConfirmedDeletionTellsTheOpenerAndCloses)
{
    sandbox(10001);
    auto container = open(listOf(3, 2000), 1); // 2001 is the viewer's
    container->deleteTrendsType(1, 2001);
    ASSERT_TRUE(waitFor([&] { return !opener_->deleted.empty(); }));
    settle();
    EXPECT_EQ(opener_->deleted, (std::vector<std::pair<int64_t, int64_t>>{{1, 2001}}));
    auto sent = sentParams("/trend/del");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0]["trendId"] == 2001 || sent[0]["trendId"] == "2001") << sent[0].dump();
    EXPECT_NE(nav_->topViewController(), container);
}

// Mid-swipe between two trends, at the three widths.
// A page in a slot has no navigation controller of its own: what it opens goes on the container's.
TEST_F(TrendSwipeTest, PagesPushThroughTheContainersNavigation)
{
    sandbox();
    registerFeatures(); // as the program does at launch: the member page is there
    auto container = open(listOf(10), 5);
    settle();
    for (int64_t p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        size_t depth = nav_->viewControllers().size();
        ATUsersModel member;
        member.userId = 10004;
        container->pageAt(p)->enterMyPage(member);
        settle();
        ASSERT_EQ(nav_->viewControllers().size(), depth + 1);
        EXPECT_TRUE(std::dynamic_pointer_cast<XQMyPageViewController>(nav_->viewControllers().back()));
        nav_->popViewControllerAnimated(false);
        settle();
        EXPECT_EQ(nav_->viewControllers().back(), container);
    }
}

// A member leaves the container as on any pushed screen, at the three widths: the back arrow is
// in sight, clear of the author bars in the navigation bar, and a tap at its place pops; a drag from
// the left edge pops too instead of paging to the previous trend (the container shows the middle
// one of five, so the paging could take the drag).
TEST_F(TrendSwipeTest, AMemberLeavesByTheBackArrowOrADragFromTheLeftEdge)
{
    sandbox();
    forEachScreenWidth([&](double w) {
        openHostWindow();
        auto container = open(listOf(5, 2002), 2);
        ASSERT_TRUE(letPicturesArrive(window_));
        auto back = kiv_test::backItemView(nav_);
        ASSERT_TRUE(back);
        auto title = container->navigationItem().titleView();
        ASSERT_TRUE(title);
        EXPECT_GE(title->frame().x(), back->frame().maxX()) << "the author bars start right of the back arrow";
        EXPECT_TRUE(tapView(back)) << "the back arrow is covered";
        settle();
        EXPECT_EQ(nav_->topViewController(), root_);

        container = open(listOf(5, 2002), 2);
        ASSERT_TRUE(letPicturesArrive(window_));
        const double paged = container->mainScrollView()->contentOffset().x;
        kit::testing::drag(window_, {3, 400}, {w * 0.7, 400}, 0.3);
        settle();
        EXPECT_EQ(nav_->topViewController(), root_) << "the drag from the edge was taken by the paging";
        EXPECT_EQ(container->mainScrollView()->contentOffset().x, paged);
        EXPECT_EQ(shown(*container), (std::vector<int32_t>{2003, 2004, 2005}));
    });
}

TEST_F(TrendSwipeTest, Screenshots)
{
    auto saved = XQMarginManager::sharedInstance();
    sandbox();
    for (auto preset : {kit::Screen::Preset::compact, kit::Screen::Preset::standard, kit::Screen::Preset::large}) {
        kit::Screen::configureMain(preset);
        double w = kit::Screen::mainScreen().bounds().size.width;
        XQMarginManager::sharedInstance() = XQMarginManager(w);
        openHostWindow();
        auto container = open(listOf(5, 2002), 2);
        // Pictures and details arrive: every request asked for has been answered and handled.
        EXPECT_TRUE(letPicturesArrive(window_));
        auto scroll = container->mainScrollView();
        scroll->setContentOffset({w * 1.4, 0});
        container->scrollViewDidScroll(*scroll);
        settle();
        std::string path = std::string(TRENDS_SHOTS_DIR) + "/trend-swipe-" + std::to_string(static_cast<int>(w)) +
                           ".png";
        EXPECT_TRUE(kit::testing::screenshot(window_, path));
        EXPECT_EQ(kiv::test::placeholderPixels(path), 0);
        nav_->popToRootViewControllerAnimated(false);
        settle();
    }
    XQMarginManager::sharedInstance() = saved;
}

} // namespace
} // namespace trends_test
