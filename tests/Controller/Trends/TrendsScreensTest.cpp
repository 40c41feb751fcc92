// The trends home, its follow feed and hot page against the sandbox.
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ui/XQViewController.h"
#include "tests/Controller/Trends/TrendsFixture.h"
#include "tests/support/ScreenDriver.h"

#include "kit/base/Text.h"
#include "Tools/Compose/XQUploadController.h"
#include "Controller/Trends/XQThredsListViewController.h"
#include "Controller/Trends/XQThredsViewController.h"
#include "View/News/VCTitleScrollView.h"
#include "Controller/Trends/XQTrendsHotCategoryViewController.h"
#include "Tools/Compose/XQTrendsEnterWindow.h"
#include "View/Publish/XQPublishCell.h"
#include "api/client/ATInitModel.h"
#include "core/XQDefaultModel.h"
#include "tests/support/NamedScreen.h"
#include "kit/testing/Finder.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/Screen.h"
#include "Model/Routes/ForumRoutes.h"
#include "kit/graphics/Image.h"
#include "kit/net/UploadManager.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "sandbox/Store.h"
#include "kit/base/Json.h"
#include "kit/net/HttpSession.h"
#include "core/KQUtilToast.h"
#include "View/Trends/XQThrendsCell.h"
#include "shell/KivAppDelegate.h"

namespace {

using trends_test::TrendsTest;

// Runs the trends home with its follow feed, hot page and topics page as a logged-in user against
// the sandbox server. A test pushes the home, waits until the first answers are in, then calls the
// same methods the controls call and compares the screens with the recorded requests, events and
// toasts. Faults and deletions are made on the server between steps, to see what the screens do
// with a bad answer. Requests and events pile up during a test, so several checks note the number
// before a step and look only at what came after it.
class ScreensTest : public TrendsTest {
protected:
    // The order matters: the user is logged in and the features registered before the home is
    // made. Returning it only after the push means the callers can work with its pages at once.
    std::shared_ptr<XQThredsViewController> showHome()
    {
        sandbox(10001);
        registerFeatures(); // as the program does at launch: the uploader takes the settings' host
        auto home = XQThredsViewController::init();
        push(home);
        return home;
    }

    // Enough rows alone would not do: while a request is still running the list may change under
    // the test, and a next page is asked for only when the last one has finished.
    bool waitForRows(const std::shared_ptr<XQThredsListViewController>& list, size_t atLeast)
    {
        return waitFor([&] { return list->rowCount() >= atLeast && !list->isRequestNextPage(); });
    }
};

TEST_F(ScreensTest, FollowFeedShowsMixedRowsAndPagesWithTheNewestId)
{
    auto home = showHome();
    auto feed = home->followListController();
    ASSERT_TRUE(waitForRows(feed, 20));
    settle();
    // Sent requests are kept in order, so index 0 is the feed's opening request. It has no newest
    // id yet and sends an empty one.
    auto first = sentParams("/trend/list");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0]["maxId"], "");
    EXPECT_FALSE(feed->newestId().empty());

    // Kinds map to their cells; goods notices stay out of the live list.
    std::set<int32_t> kinds;
    // Counts the rows of type 4. They are in the row list but not in the mixed array, so with 20
    // rows of which 2 are such notices the mixed array would hold 18.
    size_t goodsNotices = 0;
    for (size_t i = 0; i < feed->rowCount(); ++i) {
        kinds.insert(feed->rowAt(i)->type);
        goodsNotices += feed->rowAt(i)->type == 4;
    }
    EXPECT_TRUE(kinds.count(0) && kinds.count(1) && kinds.count(3));
    EXPECT_EQ(feed->mixedArray()->size(), feed->rowCount() - goodsNotices);

    feed->requestNextPage();
    // Waits for 40 because the rows of the second page are added to the first 20, not put in their
    // place.
    ASSERT_TRUE(waitForRows(feed, 40));
    auto pages = sentParams("/trend/list");
    // The newest id is read after the second page came in and still equals the one that was sent,
    // so loading older rows does not move it. The place in the list is given by lastId instead.
    EXPECT_EQ(pages.back()["maxId"], feed->newestId());
    EXPECT_FALSE(pages.back()["lastId"].get<std::string>().empty());
}

// A like the server refuses (the trend was deleted meanwhile) or that fails comes back off, in the
// row's heart and count, with the server's message; an accepted one stays.
TEST_F(ScreensTest, AFeedLikeTheServerRefusesOrThatFailsIsTakenBackWithItsMessage)
{
    auto home = showHome();
    auto feed = home->followListController();
    ASSERT_TRUE(waitForRows(feed, 20));
    settle();
    // Looks for a visible trend cell without vote options. Rows of other kinds fail the cast, and
    // cells that have no model yet are passed over.
    std::shared_ptr<XQThrendsCell> cell;
    for (const auto& visible : feed->tableView()->visibleCells()) {
        auto trendCell = std::dynamic_pointer_cast<XQThrendsCell>(visible);
        if (trendCell && trendCell->model() && trendCell->model()->vote.option.empty()) {
            cell = trendCell;
            break;
        }
    }
    ASSERT_TRUE(cell);
    // The cell and the test hold the same model, so what a tap or an answer changes is seen here
    // without asking the cell again.
    auto trend = cell->model();
    const int32_t trendId = trend->trendId;
    auto heartOn = [&] { return cell->favButton()->isSelected(); };

    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool kept;
        std::string message; // empty: any message
    };
    // The cases run in this order on one trend and each starts from the state the last one left.
    // For a trend not liked at first, the failed like comes back off, the accepted one stays, and
    // the refused request is then an unlike, after which the heart must be on again. Deleting the
    // trend comes last because no later request for it could succeed.
    const std::vector<Case> cases = {
        {"failed",
         [&] {
             // Both paths fail, since the sample trend may start liked or not and that decides
             // which of the two is sent.
             sandbox_->server().setFault("/trend/addFav", sandbox::Fault{sandbox::Fault::Kind::http500});
             sandbox_->server().setFault("/trend/delFav", sandbox::Fault{sandbox::Fault::Kind::http500});
         },
         false, ""},
        {"accepted", [&] { sandbox_->server().clearFaults(); }, true, ""},
        {"refused",
         [&] {
             // Takes the trend out of both lists of the server's store while the app still shows
             // it. The next request then names a trend the server no longer knows.
             sandbox_->server().store().update("trend", [&](kit::Json& d) {
                 for (const char* list : {"trends", "coteries"}) {
                     kit::Json kept = kit::Json::array();
                     for (const auto& item : d[list]) {
                         if (kit::json::integer(item, "trendId") != trendId)
                             kept.push_back(item);
                     }
                     d[list] = std::move(kept);
                 }
             });
         },
         false, "内容不存在或已被删除"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        // Old messages are dropped, so the last toast below must come from this case.
        KQUtil::clearRecentToasts();
        // The state before the tap decides everything that follows: the path, the direction of the
        // change and the value to which a refusal must return.
        const int32_t liked = trend->isFav;
        const int32_t count = trend->fav;
        const std::string path = liked ? "/trend/delFav" : "/trend/addFav";
        // An earlier case may have used the same path already, so the wait below is for one
        // request more than before, not for a fixed number.
        const size_t sent = sentParams(path).size();
        cell->favTaped();
        EXPECT_EQ(trend->isFav, liked ? 0 : 1); // at once
        EXPECT_EQ(heartOn(), liked == 0);
        ASSERT_TRUE(waitFor([&] { return sentParams(path).size() > sent; }));
        if (c.kept) {
            // Waiting for the answer itself is what gives the check its worth: a like that was
            // wrongly taken back would only show after it.
            ASSERT_TRUE(waitFor([&] { return kit::net::HttpSession::unfinishedTaskCount() == 0; }));
            settle();
            EXPECT_EQ(trend->isFav, liked ? 0 : 1);
            EXPECT_EQ(trend->fav, liked ? count - 1 : count + 1);
            continue;
        }
        // The tap has already turned the value over, as checked above, so this ends only once the
        // answer has turned it back.
        ASSERT_TRUE(waitFor([&] { return trend->isFav == liked; }));
        settle();
        // The count must return to exactly the old number. A like at 7 goes to 8 and back to 7, an
        // unlike to 6 and back to 7.
        EXPECT_EQ(trend->fav, count);
        EXPECT_EQ(heartOn(), liked != 0);
        const auto toasts = KQUtil::recentToasts();
        ASSERT_FALSE(toasts.empty());
        if (!c.message.empty())
            EXPECT_EQ(toasts.back(), c.message);
    }
}

TEST_F(ScreensTest, UploadRowsStackOverTheFeedAndTheTrendEntersAfterTwoSeconds)
{
    auto home = showHome();
    auto feed = home->followListController();
    // The feed must have its rows first, because the rows of the published trends are counted
    // against it later.
    ASSERT_TRUE(waitForRows(feed, 1));
    auto picture = std::make_shared<XQTagImageModel>();
    picture->image = kit::Image::withColor(kit::Color::fromRGB255(200, 60, 60), {40, 40}, 1);
    picture->tagModelArray = {tag("AJ1", 0.5, 0.5, 0)};
    home->publishTrends({picture}, "", "第一次发动态", {}, {});
    home->publishTrends({picture}, "", "第二条", {}, {});
    ASSERT_EQ(home->uploadTrendsArray().size(), 2u);
    // The newest upload lies on top, directly under the 64 points the list keeps free at its top,
    // and the older one is pushed down by one row of 70. The list's inset grows with them: 64 + 2
    // × 70 = 204.
    EXPECT_DOUBLE_EQ(home->uploadTrendsArray()[1]->cell()->frame().origin.y, 64);
    EXPECT_DOUBLE_EQ(home->uploadTrendsArray()[0]->cell()->frame().origin.y, 134);
    EXPECT_DOUBLE_EQ(feed->tableView()->contentInset().top, 204);
    EXPECT_EQ(home->uploadTrendsArray()[0]->cell()->titleLabel()->text(), "正在发送..");

    // Both uploads are held here, so they can still be asked about after the home has dropped them
    // from its array.
    auto upload = home->uploadTrendsArray()[0];
    auto second = home->uploadTrendsArray()[1];
    ASSERT_TRUE(waitFor([&] { return upload->publishedTrend() && second->publishedTrend(); }));
    EXPECT_EQ(upload->cell()->state(), XQPublishCell::State::sent);
    // Taken after both uploads were accepted and before the clock moves on, so the two new rows
    // can only be the trends entering the feed.
    size_t before = feed->rowCount();
    // A little more than the two seconds for which the sent row stays before its trend enters the
    // feed.
    advance(2.1);
    EXPECT_EQ(feed->rowCount(), before + 2);
    // The uploads run side by side and may finish in either order, so the two top rows are
    // compared as a set.
    std::set<std::string> firstRows = {feed->rowAt(0)->trends.content, feed->rowAt(1)->trends.content};
    EXPECT_EQ(firstRows, (std::set<std::string>{"第一次发动态", "第二条"}));
    advance(10);
    settle();
    EXPECT_EQ(std::count(home->uploadTrendsArray().begin(), home->uploadTrendsArray().end(), upload), 0);
}

TEST_F(ScreensTest, ARefusedUploadTokenLeavesAFailedRowWithRetryAndDelete)
{
    auto home = showHome();
    // Without a token the picture cannot be sent, so the upload stops before any trend is
    // published. The fault must be set before publishing starts.
    sandbox_->server().setFault("/client/qiNiuToken", sandbox::Fault{sandbox::Fault::Kind::http500});
    auto picture = std::make_shared<XQTagImageModel>();
    picture->image = kit::Image::withColor(kit::Color::fromRGB255(60, 60, 200), {40, 40}, 1);
    home->publishTrends({picture}, "", "发不出去", {}, {});
    auto upload = home->uploadTrendsArray().at(0);
    ASSERT_TRUE(waitFor([&] { return upload->cell()->state() == XQPublishCell::State::failed; }));
    EXPECT_FALSE(upload->cell()->refreshButton()->isHidden());
    EXPECT_FALSE(upload->cell()->deleteButton()->isHidden());
    // The server has to work again before the retry button is pressed, or the second attempt would
    // fail like the first.
    sandbox_->server().clearFaults();
    upload->cell()->refreshButton()->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
    // The retry goes on with the same upload object and the same picture; nothing is published
    // anew from the home.
    ASSERT_TRUE(waitFor([&] { return upload->publishedTrend().has_value(); }));
    home->deleteCell(*upload->cell());
    EXPECT_TRUE(home->uploadTrendsArray().empty());
    // With the last upload row gone the inset is back to the 64 it has without any.
    EXPECT_DOUBLE_EQ(home->followListController()->tableView()->contentInset().top, 64);
}

TEST_F(ScreensTest, HotPageShowsItsSectionsAndRoutesBanners)
{
    auto home = showHome();
    auto hot = home->hotCategoryController();
    ASSERT_TRUE(waitFor([&] { return hot->isFirstRequestDone() && !hot->isRequestNextPage(); }));
    settle();
    auto& table = *hot->tableView();
    EXPECT_EQ(hot->numberOfRowsInSection(table, 0), 1);
    EXPECT_EQ(hot->numberOfRowsInSection(table, 1), 1);
    // Only full rows are shown: 5 / 2 gives 2, and the fifth goods item is left out.
    EXPECT_EQ(hot->numberOfRowsInSection(table, 2), 2); // five goods, two to a row
    EXPECT_EQ(hot->numberOfRowsInSection(table, 3), 2);
    EXPECT_GE(hot->numberOfRowsInSection(table, 4), 9);
    EXPECT_EQ(hot->bannerArray().size(), 11u);

    // Route 5 opens only web addresses; a banner id not in the list does nothing.
    size_t depth = nav_->viewControllers().size();
    hot->bannerViewTapedBanner(99, 5, "javascript:alert(1)");
    EXPECT_EQ(nav_->viewControllers().size(), depth);
    // Unlike the call before, this one names a banner that is in the list. Its value, the room's
    // id, is also written into the recorded event.
    hot->bannerViewTapedBanner(11, 11, "9001");
    settle();
    // The live room's loading screen (the room it opens, once its answer came, lies above it).
    ASSERT_GE(nav_->viewControllers().size(), depth + 1);
    EXPECT_EQ(std::dynamic_pointer_cast<XQViewController>(nav_->viewControllers()[depth])->className(),
              "XQLiveRoomTempViewController");
    EXPECT_EQ(events().back(), (kiv_test::Event{"live", R"({"version_2":"bannerEnterRoom_9001"})"}));
}

} // namespace

namespace {

// The "trendsHome" events recorded since `from` events had been.
std::vector<std::string> homeEventsSince(const std::vector<kiv_test::Event>& all, size_t from)
{
    std::vector<std::string> out;
    // Starts at the given count, so nothing recorded earlier is returned, and a count equal to the
    // size gives an empty list. Events named "topicPage" are taken too, since creating a topic is
    // recorded under that name.
    for (size_t i = from; i < all.size(); ++i)
        if (all[i].name == "trendsHome" || all[i].name == "topicPage")
            out.push_back(all[i].name + " " + all[i].attributes);
    return out;
}

// Selecting a page records its event (twice for an animated selection: once at the tap, once when
// the pager stops on it), moves the pager, gives scroll-to-top and "in the main screen" to that page
// only, and swaps the camera for "创建话题" on the topics page, the spacer going to -5 and staying.
TEST_F(ScreensTest, PageSelectionRecordsItsEventAndSwapsTheRightButton)
{
    auto home = showHome();
    // Each page is as wide as the screen, so the pager's offset is the index times this width:
    // page 2 stands at 750 on a screen 375 wide.
    double w = kit::Screen::mainScreen().bounds().size.width;
    EXPECT_EQ(home->selectedIndex(), 0);
    EXPECT_EQ(home->navigationItem().rightBarButtonItems(),
              (std::vector<std::shared_ptr<kit::BarButtonItem>>{home->spacerItem(), home->cameraButtonItem()}));
    // The spacer has its starting width of -15 only until a first selection. That is why every
    // case below expects -5, even those that bring the camera back.
    EXPECT_DOUBLE_EQ(home->spacerItem()->width(), -15);
    EXPECT_TRUE(homeEventsSince(events(), 0).empty()) << "the start records nothing";

    struct Case {
        int64_t index;
        const char* event;
        bool camera;
        double spacer;
    };
    // The home starts on page 0, so that page is chosen only after page 2, when it is a real
    // change. Page 1 comes last because the camera check after the loop needs the hot page to be
    // the current one.
    for (const Case& c : {Case{2, "topic", false, -5}, Case{0, "attention", true, -5}, Case{1, "hot", true, -5}}) {
        SCOPED_TRACE(c.index);
        size_t before = events().size();
        home->titleDidSelected(c.index);
        settle(); // the pager's scroll animation ends with the others
        // Builds the event's name and attributes in the form homeEventsSince returns, for example
        // trendsHome {"version_1":"topic"}.
        std::string expected = std::string("trendsHome ") + R"({"version_1":")" + c.event + R"("})";
        EXPECT_EQ(homeEventsSince(events(), before), (std::vector<std::string>{expected, expected}));
        EXPECT_EQ(home->selectedIndex(), c.index);
        EXPECT_DOUBLE_EQ(home->mainScrollView()->contentOffset().x, w * static_cast<double>(c.index));
        EXPECT_EQ(home->navigationItem().rightBarButtonItems(),
                  (std::vector<std::shared_ptr<kit::BarButtonItem>>{
                      home->spacerItem(), c.camera ? home->cameraButtonItem() : home->createTopicItem()}));
        EXPECT_DOUBLE_EQ(home->spacerItem()->width(), c.spacer);
        // Exactly one page may answer the scroll-to-top tap. If two scroll views on the screen
        // allowed it, the system would scroll neither of them.
        EXPECT_EQ(home->followListController()->tableView()->scrollsToTop(), c.index == 0);
        EXPECT_EQ(home->hotCategoryController()->tableView()->scrollsToTop(), c.index == 1);
        EXPECT_EQ(home->topicsPage()->scrollToTop(), c.index == 2);
        EXPECT_EQ(home->followListController()->isInMainScreen(), c.index == 0);
        EXPECT_EQ(home->hotCategoryController()->isInMainScreen(), c.index == 1);
        EXPECT_EQ(home->topicsPage()->isInMainScreen(), c.index == 2);
    }

    // The buttons: the camera opens the entry window (told whether it comes from the hot page),
    // "创建话题" records its event and opens the topic creation, search opens the topic search.
    home->cameraTaped();
    settle();
    // The loop ended on the hot page, so the window must have been told so. It is hidden again
    // before the next taps, which open screens of their own.
    EXPECT_TRUE(home->enterWidow()->isShowing());
    EXPECT_TRUE(home->enterWidow()->analyticsHot);
    home->enterWidow()->hideWindow();
    settle();
    struct Push {
        std::function<void()> tap;
        const char* screen;
    };
    for (const Push& p : {Push{[&] { home->createTopicTaped(); }, "XQForumPreCreateViewController"},
                          Push{[&] { home->enterSearch(); }, "XQSearchTopicViewController"}}) {
        // Noted again for each button, so the events of the page changes above do not count.
        size_t before = events().size();
        p.tap();
        settle();
        // The program's own screen, registered at start-up.
        auto top = nav_->topViewController();
        ASSERT_TRUE(top) << p.screen;
        EXPECT_EQ(kit::typeName(typeid(*top)), p.screen);
        bool create = std::string(p.screen) == "XQForumPreCreateViewController";
        // Only creating a topic records something here; the search must leave the list empty.
        EXPECT_EQ(homeEventsSince(events(), before),
                  create ? std::vector<std::string>{std::string("topicPage ") + R"({"version_2":"create"})"}
                         : std::vector<std::string>{});
        // Popped without animation, so the next button is tapped with the home on top again.
        nav_->popViewControllerAnimated(false);
        settle();
    }
}

// The configuration's `mainType` picks the first page, without an event; the topics page starts
// with "创建话题" and the spacer at -5.
TEST_F(ScreensTest, TheConfigurationPicksTheFirstPageWithoutAnEvent)
{
    sandbox(10001);
    double w = kit::Screen::mainScreen().bounds().size.width;
    for (int32_t mainType : {1, 2}) {
        SCOPED_TRACE(mainType);
        auto config = std::make_shared<ATInitModel>();
        config->mainType = mainType;
        // The configuration is shared by the whole program and must be in place before the home is
        // made, because the first page is chosen when the home starts.
        XQDefaultModel::sharedInstance().setIniModel(config);
        size_t before = events().size();
        auto home = XQThredsViewController::init();
        push(home);
        EXPECT_EQ(home->selectedIndex(), mainType);
        EXPECT_DOUBLE_EQ(home->mainScrollView()->contentOffset().x, w * mainType);
        EXPECT_EQ(home->navigationItem().rightBarButtonItems().back(),
                  mainType == 2 ? home->createTopicItem() : home->cameraButtonItem());
        // Starting on page 1 is not a selection, so the spacer keeps its -15. The topics page
        // needs its wider text button from the start and therefore begins at -5.
        EXPECT_DOUBLE_EQ(home->spacerItem()->width(), mainType == 2 ? -5 : -15);
        EXPECT_TRUE(homeEventsSince(events(), before).empty());
        // Takes this home off the stack, so the next configuration is tried on a new one and not
        // on a home that has already chosen its page.
        nav_->popToRootViewControllerAnimated(false);
        settle();
    }
}

// The title strip sits between the bar's items and shows each title whole at every width, the
// narrow bar of the topics page at 320 (search on the left, "创建话题" on the right) too: the pieces
// share the room the bar leaves the strip.
TEST_F(ScreensTest, TheTitleStripShowsEveryTitleWholeBetweenTheBarItems)
{
    sandbox(10001);
    registerFeatures();
    kiv_test::forEachScreenWidth([&](double) {
        // A window is opened for each width, so the bar and the strip are laid out for that screen
        // and not carried over from the one before.
        openHostWindow();
        auto home = XQThredsViewController::init();
        push(home);
        auto strip = home->titleScrollView();
        auto topics = std::dynamic_pointer_cast<kit::Button>(kit::testing::findViewByText(strip, "话题"));
        ASSERT_TRUE(topics);
        // The tap goes through the window, so it fails if a bar item lies over the title. Calling
        // the selection directly would not notice that.
        ASSERT_TRUE(kiv_test::tapView(topics)) << "the topics title is covered";
        settle(); // the pager's scroll animation ends with the others
        ASSERT_EQ(home->selectedIndex(), 2);
        ASSERT_EQ(home->navigationItem().rightBarButtonItems().back(), home->createTopicItem());
        auto bar = nav_->navigationBar();
        // The button on the right has just changed, and the frames below are only right once the
        // bar has placed its items again.
        bar->layoutIfNeeded();
        const kit::Rect place = strip->frame();
        // The strip must begin after the last item on the left and end before the item that stands
        // last in the bar's right-hand list.
        EXPECT_GE(place.x(), bar->leftItemViews().back()->frame().maxX());
        EXPECT_LE(place.maxX(), bar->rightItemViews().back()->frame().x());
        // The part of the strip that can be seen, in the coordinates of its content. If it is
        // scrolled by 30, what is visible starts at 30, and the pieces' frames are measured from
        // the same origin.
        const kit::Rect shown{strip->contentOffset().x, 0, strip->bounds().size.width, strip->bounds().size.height};
        for (const char* title : {"关注", "热门", "话题"}) {
            SCOPED_TRACE(title);
            auto piece = std::dynamic_pointer_cast<kit::Button>(kit::testing::findViewByText(strip, title));
            ASSERT_TRUE(piece);
            // The title as drawn: its text at the piece's scale (the chosen one is drawn larger).
            const double scale = piece->transform().a;
            // The label's own width does not know about the piece's scale, so it is multiplied in.
            // A text 40 wide drawn at 1.2 takes 48, and around a centre at 100 it must have room
            // from 76 to 124.
            const double text = piece->titleLabel()->intrinsicContentSize().width * scale;
            const kit::Rect inStrip = piece->convertRect(piece->bounds(), strip.get());
            const double centre = inStrip.x() + inStrip.width() / 2;
            EXPECT_GE(centre - text / 2, shown.x()) << "cut at the strip's left";
            EXPECT_LE(centre + text / 2, shown.maxX()) << "cut at the strip's right";
        }
        nav_->popToRootViewControllerAnimated(false);
        settle();
    });
}

} // namespace
