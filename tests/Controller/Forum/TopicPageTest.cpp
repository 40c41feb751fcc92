// The page of one topic against the sandbox: what it shows before and after the topic's record,
// the tabs and what they record, follow and its roll-back, the write bar, and its header: which
// header a record gets, the first visit, the guide, the veil and the spring, and what the header's
// requests open.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Forum/ForumFixture.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/PlaceholderPixels.h"

#include "Tools/Browser/VQBPhotoBrowser.h"
#include "Controller/Forum/XQPostsWarpViewController.h"
#include "Tools/LoginGate/XQLoginBoxViewController.h"
#include "core/KQUtilToast.h"
#include "core/ScreenRouter.h"
#include "core/TQRpcClient.h"
#include "tests/support/NamedScreen.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/UserDefaults.h"
#include "api/client/ATInitModel.h"
#include "core/XQDefaultModel.h"
#include "kit/graphics/Image.h"
#include "kit/testing/Screenshot.h"
#include "kit/testing/Touch.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/PopAnimation.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/Window.h"
#include "kit/ui/WebBrowserViewController.h"

namespace {

using kiv_test::Event;
using forum_test::ForumTest;

constexpr int32_t kActivityTopic = 4001; // the sandbox's activity topic
// The topic that is not an activity. Its record from the sandbox builds the native header, while
// the one above builds the web header.
constexpr int32_t kPlainTopic = 4002;

// Builds a topic record in memory, with no request behind it. isActivity picks the header a page
// builds from it, and isAttention the state the follow button starts in. The creator's id 10005 is
// fixed here because the header test at the end expects the creator's page to open with it.
ATForumModel topicRecord(int32_t forumId, int32_t isActivity, const std::string& title, int32_t isAttention = 0)
{
    ATForumModel topic;
    topic.forumId = forumId;
    topic.title = title;
    topic.isActivity = isActivity;
    topic.isAttention = isAttention;
    topic.type = 1;
    topic.userInfo.userId = 10005;
    topic.userInfo.userName = "小白鞋清洁师";
    topic.formatTime = "2016-05-01";
    topic.activity.desc = "晒出你的刷鞋前后对比";
    return topic;
}

// Pages go on the navigation stack of the base fixture, and recorded events are read back from it.
// Counts add up over a whole test, so looped cases compare with a count taken just before the
// action.
class TopicPageTest : public ForumTest {
protected:
    void TearDown() override
    {
        // The router is shared by the whole program, and one test registers screens whose makers
        // hold a reference to a local vector. They must be gone before another test can call them.
        ScreenRouter::shared().resetForTesting();
        ForumTest::TearDown();
    }

    // Pushes the page and hands the same pointer back, so a test can make and show it in one
    // expression. The topic's own record may still be on its way when this returns.
    std::shared_ptr<XQPostsWarpViewController> open(std::shared_ptr<XQPostsWarpViewController> page)
    {
        push(page);
        return page;
    }

    size_t countEvents(const std::string& value)
    {
        size_t n = 0;
        // The value is searched for with its quotation marks, so a count of "follow" does not also
        // take in "unfollow". The comparison gives 0 or 1 and is added straight to the sum.
        for (const auto& event : events())
            n += event.name == "topicDetail" && event.attributes.find("\"" + value + "\"") != std::string::npos;
        return n;
    }

    // Whether the web page's latest picture shows dark text (the template's title colour) in its top
    // 50 points; the activity text and the event buttons below it are grey and teal.
    static bool titleShown(const kit::WebView& web)
    {
        // There is no picture until the web page has been drawn once. That counts as not shown, so
        // a caller that waits simply asks again.
        auto image = web.pageImage();
        if (!image)
            return false;
        const int width = image->pixelWidth();
        // Points become pixel rows through the scale: at scale 2 the band is 100 rows. The smaller
        // of this and the image's height keeps the loop inside the buffer when the picture is
        // shorter than the band.
        const int rows = std::min(image->pixelHeight(), static_cast<int>(50 * image->scale()));
        const uint32_t* pixels = image->pixels();
        for (int i = 0; i < rows * width; ++i) {
            uint32_t c = pixels[i];
            // Alpha must be nearly full, or a clear pixel stored as all zeros would pass for
            // black. After that red, green and blue must each be under 0x40, so a mid grey such as
            // 0x80 in all three fails.
            if ((c >> 24) > 0xF0 && ((c >> 16) & 0xFF) < 0x40 && ((c >> 8) & 0xFF) < 0x40 && (c & 0xFF) < 0x40)
                return true;
        }
        return false;
    }

    // The top edge of whichever header the page has, the web one asked first. Without a header the
    // answer is 0, so callers build one before they compare positions.
    static double panelY(const XQPostsWarpViewController& page)
    {
        if (page.expandHeaderCotroller())
            return page.expandHeaderCotroller()->view()->frame().origin.y;
        return page.expandView() ? page.expandView()->frame().origin.y : 0;
    }
};

// --- The page ---------------------------------------------------------------------------------------

TEST_F(TopicPageTest, ByIdTitleAndFollowWaitForTheHotList)
{
    sandbox(10001);
    struct Case {
        int32_t forumId;
        std::string title;
        bool web;
    };
    for (const auto& c :
         std::vector<Case>{{kPlainTopic, "实战篮球鞋", false}, {kActivityTopic, "球鞋清洁保养", true}}) {
        SCOPED_TRACE(c.forumId);
        auto page = XQPostsWarpViewController::initWithForumId(c.forumId);
        // Asking for the view before the push builds the page while no record has come, which is
        // the blank state checked below: no title, no follow button, no header.
        page->view();
        EXPECT_EQ(page->forumId(), c.forumId);
        EXPECT_EQ(page->titleView()->topTitleLabel()->text(), "");
        EXPECT_TRUE(page->followButton()->isHidden());
        EXPECT_FALSE(page->expandView() || page->expandHeaderCotroller());
        EXPECT_EQ(page->hotList()->postsListType(), XQPostsListType::hotPosts);
        EXPECT_EQ(page->newList()->postsListType(), XQPostsListType::newPosts);
        EXPECT_EQ(page->hotList()->topViewController(), page);
        EXPECT_EQ(page->newList()->topViewController(), page);

        push(page);
        // The button coming out of hiding is the sign that the record has arrived. The title and
        // the header are read after it, not before.
        ASSERT_TRUE(waitFor([&] { return !page->followButton()->isHidden(); }));
        EXPECT_EQ(page->titleView()->topTitleLabel()->text(), c.title);
        EXPECT_EQ(bool(page->expandHeaderCotroller()), c.web);
        EXPECT_EQ(bool(page->expandView()), !c.web);

        // Follow, then a pull to refresh: the button takes the server's state again.
        bool following = page->followButton()->isSelected();
        // The wait below takes whatever toast it finds as the answer to the follow, so older ones
        // have to go first.
        KQUtil::clearRecentToasts();
        page->followCurrentForum();
        ASSERT_TRUE(waitFor([] { return !KQUtil::recentToasts().empty(); }));
        page->followButton()->setSelected(following); // a local flip the server did not confirm
        size_t asked = sentParams("/posts/list").size();
        page->hotList()->requestFirstPage();
        // Both halves are needed. The count shows that a new request went out, and the flag shows
        // that its answer is in; the count alone would pass while the list is still loading.
        ASSERT_TRUE(waitFor(
            [&] { return sentParams("/posts/list").size() > asked && !page->hotList()->isRequestFirstPage(); }));
        settle();
        // Traced for a topic not followed at first: the follow makes the server say yes, the line
        // above sets the button back to no, and the refresh brings yes again, the opposite of the
        // starting state.
        EXPECT_EQ(page->followButton()->isSelected(), !following);
        nav_->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(TopicPageTest, OpensOnNewestAndOnlyTapsRecord)
{
    auto page = open(XQPostsWarpViewController::initWithModel(topicRecord(kPlainTopic, 0, "实战篮球鞋")));
    advance(1);
    double width = kit::Screen::mainScreen().bounds().size.width;
    auto pager = page->mutilController()->scrollView();
    // The two lists lie side by side, hot at offset 0 and newest one screen width along. An offset
    // of one width therefore means tab 1.
    EXPECT_DOUBLE_EQ(pager->contentOffset().x, width);
    // Opening the page already counts as one newPost. Later checks expect this 1 to stay as it is.
    EXPECT_EQ(countEvents("newPost"), 1u);
    EXPECT_EQ(page->tabScrollView()->currentPage(), 1);

    page->titleDidSelected(0);
    advance(1);
    EXPECT_DOUBLE_EQ(pager->contentOffset().x, 0);
    EXPECT_EQ(countEvents("hotPost"), 1u);
    EXPECT_EQ(page->tabScrollView()->currentPage(), 0);

    // A swipe moves the highlighted title and records nothing.
    pager->setContentOffset({width, 0});
    // The two scroll callbacks are called by hand to play a finished swipe. They may move the
    // title's highlight, but both event counts must stay at 1.
    page->scrollViewDidScroll(*pager);
    page->scrollViewDidEndDecelerating(*pager);
    EXPECT_EQ(page->tabScrollView()->currentPage(), 1);
    EXPECT_EQ(countEvents("hotPost"), 1u);
    EXPECT_EQ(countEvents("newPost"), 1u);

    // A post handed to the new list brings its tab back, without an event.
    page->titleDidSelected(0);
    // Back on the hot tab first, or the jump to the newest tab would not show. This tap goes
    // through the recording path again, so only newPost is counted afterwards.
    advance(1);
    kit::NotificationCenter::defaultCenter().post("kNotificationPublishPostsTaped");
    advance(1);
    EXPECT_DOUBLE_EQ(pager->contentOffset().x, width);
    EXPECT_EQ(countEvents("newPost"), 1u);
}

TEST_F(TopicPageTest, FollowKeepsTheServersAnswer)
{
    sandbox(10001);
    // startFollowing goes into the record, endSelected is the button once the answer is in, and
    // recorded is the event expected at the tap.
    struct Case {
        const char* name;
        int32_t forumId;
        bool startFollowing;
        bool endSelected;
        const char* recorded;
    };
    // Topic 999999 is the one the sandbox refuses. In the last row the button starts selected,
    // drops at the tap and comes back selected when the refusal arrives.
    for (const auto& c : std::vector<Case>{{"follow accepted", kPlainTopic, false, true, "follow"},
                                           {"unfollow accepted", kPlainTopic, true, false, "unfollow"},
                                           {"follow refused", 999999, false, false, "follow"},
                                           {"unfollow refused", 999999, true, true, "unfollow"}}) {
        SCOPED_TRACE(c.name);
        KQUtil::clearRecentToasts();
        auto page = open(XQPostsWarpViewController::initWithModel(topicRecord(c.forumId, 0, "话题")));
        // The hot list's own record first, then the state this case starts from.
        ASSERT_TRUE(waitFor([&] { return !page->hotList()->isRequestFirstPage(); }));
        settle();
        // Building the header again from a record with isAttention set puts the button in the
        // wanted state. Done any earlier, the hot list's answer could overwrite it.
        page->setupAndShowExpandView(topicRecord(c.forumId, 0, "话题", c.startFollowing ? 1 : 0));
        size_t before = countEvents(c.recorded);
        page->followCurrentForum();
        EXPECT_EQ(page->followButton()->isSelected(), !c.startFollowing); // flipped at once
        // The event is recorded at the tap, before any answer, so a refused follow counts as well.
        // "follow" occurs in two of the rows, hence the comparison with the earlier count.
        EXPECT_EQ(countEvents(c.recorded), before + 1);
        ASSERT_TRUE(waitFor([] { return !KQUtil::recentToasts().empty(); }));
        EXPECT_EQ(page->followButton()->isSelected(), c.endSelected);
        EXPECT_FALSE(KQUtil::recentToasts().back().empty()); // the server's own message
        nav_->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(TopicPageTest, FollowWithoutAnAnswerFlipsBackWithTheFailureToast)
{
    AppTest::sandbox();
    login(10001);
    auto page = open(XQPostsWarpViewController::initWithModel(topicRecord(kPlainTopic, 0, "话题")));
    ASSERT_TRUE(waitFor([&] { return !page->hotList()->isRequestFirstPage(); }));
    settle();
    // Starting from not following gives the wait below its meaning: the tap selects the button at
    // once, so finding it unselected afterwards shows that it flipped back.
    page->setupAndShowExpandView(topicRecord(kPlainTopic, 0, "话题", 0));
    // This has to come after the page has loaded. Dropped sooner, the server's absence would spoil
    // the setup and not just the follow.
    sandbox_.reset(); // the server goes away
    KQUtil::clearRecentToasts();
    page->followCurrentForum();
    // The lists' own requests fail too and may toast first: wait for the follow's answer.
    ASSERT_TRUE(waitFor([&] { return !page->followButton()->isSelected() && !KQUtil::recentToasts().empty(); }));
    // No answer, no message: the toast every blank message becomes (the lists' failures toast
    // their own texts beside it).
    auto toasts = KQUtil::recentToasts();
    // The whole list is searched, not just its last entry, because a toast from one of the lists
    // may come after the follow's own.
    EXPECT_NE(std::find(toasts.begin(), toasts.end(), TQRpcClient::kGenericFailureText), toasts.end());
}

TEST_F(TopicPageTest, WriteBarAsksForALoginFirst)
{
    auto page = open(XQPostsWarpViewController::initWithModel(topicRecord(kPlainTopic, 0, "实战篮球鞋")));
    ASSERT_TRUE(waitFor([&] { return !page->hotList()->isRequestFirstPage(); }));
    advance(2); // the lists' failure toasts go
    // Nobody is logged in yet, so the tap must bring up the login box, present nothing and record
    // no publish event.
    EXPECT_TRUE(kit::testing::tap(page->replyButton()));
    settle();
    EXPECT_FALSE(XQLoginBoxViewController::shareInstance()->window()->isHidden());
    EXPECT_FALSE(nav_->presentedViewController());
    EXPECT_EQ(countEvents("publish"), 0u);
    // The login box is one shared instance with its own window. Resetting it keeps it from lying
    // over the second half of this test.
    XQLoginBoxViewController::resetForTesting();

    sandbox(10001);
    page->rightButtonTaped();
    settle();
    EXPECT_EQ(countEvents("publish"), 1u);
    // The editor comes inside a navigation controller of its own, so the cast checks the wrapper
    // and the next lines check that it holds a screen.
    auto navigation = std::dynamic_pointer_cast<kit::NavigationController>(nav_->presentedViewController());
    ASSERT_TRUE(navigation);
    EXPECT_TRUE(navigation->topViewController());
}

TEST_F(TopicPageTest, TheRouterOpensTheRealPage)
{
    // The router can make the page by name only after this call, so it comes before both uses of
    // make.
    XQPostsWarpViewController::registerScreens();
    ATForumModel topic = topicRecord(kPlainTopic, 0, "实战篮球鞋");
    // Router parameters are JSON, so the record is archived on the way in and the page has to read
    // it back. The title surviving the trip shows that it did.
    auto byModel = std::dynamic_pointer_cast<XQPostsWarpViewController>(ScreenRouter::shared().make(
        "XQPostsWarpViewController", {{"model", kit::classInfoOf<ATForumModel>()->archive(&topic)}}));
    ASSERT_TRUE(byModel);
    EXPECT_EQ(byModel->forumModel().title, "实战篮球鞋");
    auto byId = std::dynamic_pointer_cast<XQPostsWarpViewController>(
        ScreenRouter::shared().make("XQPostsWarpViewController", {{"forumId", kActivityTopic}}));
    ASSERT_TRUE(byId);
    EXPECT_EQ(byId->forumId(), kActivityTopic);
    // Given just an id, the page knows nothing else of the topic until its record arrives, so the
    // title is still empty.
    EXPECT_EQ(byId->forumModel().title, "");
}

// --- The header -------------------------------------------------------------------------------------

TEST_F(TopicPageTest, TheRecordDecidesTheHeader)
{
    struct Case {
        const char* name;
        int32_t isActivity;
        std::string title;
        bool web, native;
    };
    double height = kit::Screen::mainScreen().bounds().size.height;
    // A value of 1 gives the web header even with an empty title, 0 gives the native one if there
    // is a title, and 2 gives none. A new kind of topic therefore opens without a header.
    for (const auto& c : std::vector<Case>{{"activity", 1, "夏日刷鞋挑战", true, false},
                                           {"activity without a title", 1, "", true, false},
                                           {"plain", 0, "实战篮球鞋", false, true},
                                           {"plain without a title", 0, "", false, false},
                                           {"other kind", 2, "限时话题", false, false}}) {
        SCOPED_TRACE(c.name);
        // The page is opened with the same id in every case, and the record is handed over
        // directly, so a difference in the header can only come from the record.
        auto page = open(XQPostsWarpViewController::initWithForumId(kPlainTopic));
        page->setupAndShowExpandView(topicRecord(kPlainTopic, c.isActivity, c.title));
        EXPECT_EQ(bool(page->expandHeaderCotroller()), c.web);
        EXPECT_EQ(bool(page->expandView()), c.native);
        // No header leaves the title as it was.
        EXPECT_EQ(page->titleView()->topTitleLabel()->text(), c.web || c.native ? c.title : "");
        if (c.web) {
            // The web header fills the screen below the top 64 points. On a screen 568 high that
            // is 504, and while folded it starts at -504, with its lower edge at 0.
            EXPECT_DOUBLE_EQ(page->expandHeight(), height - 64);
            EXPECT_DOUBLE_EQ(page->expandHeaderCotroller()->view()->frame().origin.y, -(height - 64));
        }
        if (c.native) {
            EXPECT_DOUBLE_EQ(page->expandHeight(), page->expandView()->frame().size.height);
            EXPECT_GT(page->expandHeight(), 130.5);
        }
        // Building a header does not open it: the layer that holds it stays hidden until a toggle
        // or a first visit.
        if (c.web || c.native) {
            EXPECT_TRUE(page->expandContentView()->isHidden());
        }
        nav_->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(TopicPageTest, ARebuildLeavesOneHeaderAndOneVeil)
{
    auto page = open(XQPostsWarpViewController::initWithForumId(kPlainTopic));
    page->setupAndShowExpandView(topicRecord(kPlainTopic, 0, "实战篮球鞋"));
    // Kept in a local pointer, so the old header can still be asked for its superview after the
    // page has let go of it.
    auto firstHeader = page->expandView();
    page->setupAndShowExpandView(topicRecord(kPlainTopic, 1, "实战篮球鞋"));
    auto content = page->expandContentView();
    // The order matters as well as the count. The veil lies at the back and the header in front of
    // it; an old header left behind would make three.
    ASSERT_EQ(content->subviews().size(), 2u);
    EXPECT_EQ(content->subviews()[0], page->veil());
    EXPECT_EQ(content->subviews()[1], page->expandHeaderCotroller()->view());
    EXPECT_FALSE(firstHeader->superview());
    // The pointer to the native header must be cleared too, or the page would seem to have both
    // kinds.
    EXPECT_FALSE(page->expandView());
}

TEST_F(TopicPageTest, TheVeilTogglesTheHeaderWithASpring)
{
    sandbox(10001);
    // Marks the guide as already seen, so that its window does not lie over the page and take the
    // taps meant for the veil.
    kit::UserDefaults::standard().setBool(true, "kFirstEnterForumShowFirstGuide");
    auto page = open(XQPostsWarpViewController::initWithForumId(kPlainTopic));
    // The page's own record has come (it rebuilds the header, which would undo a fold in flight).
    ASSERT_TRUE(kiv_test::waitUntilQuiet());
    page->setupAndShowExpandView(topicRecord(kPlainTopic, 0, "实战篮球鞋"));
    double h = page->expandHeight();
    auto content = page->expandContentView();

    page->titleViewTaped();
    EXPECT_FALSE(content->isHidden());
    // Checked before settle, because the spring is gone from the layer once it has come to rest.
    EXPECT_TRUE(kit::pop::hasAnimation(page->expandView()->layer(), "popAni"));
    settle();
    EXPECT_DOUBLE_EQ(content->alpha(), 1);
    EXPECT_DOUBLE_EQ(panelY(*page), 64);
    EXPECT_EQ(countEvents("spread"), 1u);

    // A tap on the dimmed page folds it away.
    EXPECT_TRUE(kit::testing::tap(page->veil()));
    settle();
    EXPECT_TRUE(content->isHidden());
    // Folded, the native header's lower edge sits at 64: a header 200 high would start at -136.
    // Opening brings its top edge to 64.
    EXPECT_DOUBLE_EQ(panelY(*page), 64 - h);
    // Folding records "spread" just as opening does. One open and one fold make 2, and the second
    // pair below makes 4.
    EXPECT_EQ(countEvents("spread"), 2u);

    // The fold fades out first and hides the layer when the fade ends.
    page->titleViewTaped();
    settle();
    page->closeHeader();
    advance(0.1);
    EXPECT_FALSE(content->isHidden());
    // The presentation layer carries the opacity on screen at this moment of the fade, which the
    // layer's own value need not show.
    EXPECT_LT(content->layer().presentationLayer()->opacity(), 1);
    settle();
    EXPECT_TRUE(content->isHidden());
    EXPECT_EQ(countEvents("spread"), 4u);
}

TEST_F(TopicPageTest, ToggleWithoutAMemberAsksForALogin)
{
    auto page = open(XQPostsWarpViewController::initWithForumId(kPlainTopic));
    page->setupAndShowExpandView(topicRecord(kPlainTopic, 0, "实战篮球鞋"));
    page->titleViewTaped();
    settle();
    EXPECT_FALSE(XQLoginBoxViewController::shareInstance()->window()->isHidden());
    EXPECT_TRUE(page->expandContentView()->isHidden());
    EXPECT_EQ(countEvents("spread"), 0u);
}

TEST_F(TopicPageTest, TheHeaderDropsOnceOnTheFirstVisitOfEachTopic)
{
    // Nobody logged in: nothing drops and the visit is not used up.
    {
        auto page = open(XQPostsWarpViewController::initWithForumId(kPlainTopic));
        page->setupAndShowExpandView(topicRecord(kPlainTopic, 0, "实战篮球鞋"));
        // Called directly, the first-visit drop must do nothing without a member. The topic's key
        // staying false leaves the visit for after the login.
        page->hideExpandViewForFirstEnter();
        EXPECT_TRUE(page->expandContentView()->isHidden());
        EXPECT_FALSE(kit::UserDefaults::standard().boolForKey("kFirstEnterForum4002"));
        XQLoginBoxViewController::resetForTesting();
        nav_->popToRootViewControllerAnimated(false);
        settle();
    }
    sandbox(10001);
    struct Visit {
        int32_t forumId;
        bool drops;
    };
    // The key holds the topic's id, as in kFirstEnterForum4002. So 4002 drops once and not again,
    // while 4003 still has its own first visit.
    for (const auto& v : std::vector<Visit>{{kPlainTopic, true}, {kPlainTopic, false}, {4003, true}}) {
        SCOPED_TRACE(v.forumId);
        auto page = XQPostsWarpViewController::initWithForumId(v.forumId);
        page->view();
        // The header exists by the time the page appears.
        page->setupAndShowExpandView(topicRecord(v.forumId, 0, "话题"));
        // Taken before the push, since the drop is itself recorded as a "spread" and earlier
        // visits have added theirs.
        size_t spread = countEvents("spread");
        push(page);
        settle();
        EXPECT_EQ(!page->expandContentView()->isHidden(), v.drops);
        EXPECT_EQ(countEvents("spread"), spread + (v.drops ? 1 : 0));
        nav_->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(TopicPageTest, TheFoldGuideShowsOnce)
{
    sandbox(10001);
    auto page = open(XQPostsWarpViewController::initWithForumId(kPlainTopic));
    page->setupAndShowExpandView(topicRecord(kPlainTopic, 0, "实战篮球鞋"));
    auto guide = page->guideWindow();
    // Setting up the header is enough to bring the guide out; no tap comes before this.
    EXPECT_FALSE(guide->isHidden());
    EXPECT_TRUE(kit::testing::tapText("收起活动介绍"));
    advance(0.25);
    EXPECT_FALSE(guide->isHidden()); // fading
    settle();
    EXPECT_TRUE(guide->isHidden());

    auto second = open(XQPostsWarpViewController::initWithForumId(kActivityTopic));
    second->setupAndShowExpandView(topicRecord(kActivityTopic, 1, "夏日刷鞋挑战"));
    // The second page shows another topic, yet the guide stays away. It is remembered once for all
    // topics, unlike the first-visit drop, which is kept by topic.
    EXPECT_TRUE(second->guideWindow()->isHidden());
}

TEST_F(TopicPageTest, HeaderLinksOpenOnlyWhatTheyMaySafely)
{
    std::vector<kit::Json> opened;
    // These screens are replaced by named blanks that note what they were asked for. The name is
    // captured by value because the loop variable changes; the list is captured by reference so
    // the test can read it.
    for (const char* name : {"XQNewsContentViewController", "XQPostsDetailViewController",
                             "XQClockInMainViewController", "XQMyPageViewController"})
        ScreenRouter::shared().registerScreen(name, [&opened, name](const kit::Json& parameters) {
            opened.push_back({{"screen", name}, {"parameters", parameters}});
            return std::shared_ptr<kit::ViewController>(kit::create<NamedScreen>(name));
        });
    auto page = open(XQPostsWarpViewController::initWithForumId(kActivityTopic));
    page->setupAndShowExpandView(topicRecord(kActivityTopic, 1, "夏日刷鞋挑战"));

    struct Jump {
        std::string type;
        int64_t id;
        std::string screen; // empty: nothing opens
        std::string idKey;  // the id's key among the screen's parameters
    };
    // The first four rows open a screen. A type without a screen, an id of 0 and a negative id
    // must each leave the page on top.
    for (const auto& j : std::vector<Jump>{{"news", 8001, "XQNewsContentViewController", "newsId"},
                                           {"posts", 4101, "XQPostsDetailViewController", "postsId"},
                                           {"clockIn", 5001, "XQClockInMainViewController", "clockInId"},
                                           {"forum", 4002, "XQPostsWarpViewController", ""},
                                           {"video", 7, "", ""},
                                           {"posts", 0, "", ""},
                                           {"news", -3, "", ""}}) {
        SCOPED_TRACE(j.type + " " + std::to_string(j.id));
        opened.clear();
        page->jumpOtherController(j.type, j.id);
        settle();
        auto top = nav_->topViewController();
        if (j.screen.empty()) {
            EXPECT_EQ(top, page);
            continue;
        }
        // The topic page was not replaced above, so the real one opens and is asked for its id,
        // while the others are checked through the noted parameters.
        if (j.screen == "XQPostsWarpViewController") {
            auto other = std::dynamic_pointer_cast<XQPostsWarpViewController>(top);
            ASSERT_TRUE(other);
            EXPECT_EQ(other->forumId(), j.id);
        } else {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0]["screen"], j.screen);
            // The default 0 stands for a missing key. No row that gets here has the id 0, so an
            // absent id fails the comparison.
            EXPECT_EQ(opened[0]["parameters"].value(j.idKey, int64_t{0}), j.id);
        }
        nav_->popViewControllerAnimated(false);
        settle();
    }

    struct Link {
        std::string url;
        bool opens;
    };
    for (const auto& l : std::vector<Link>{{"https://example.com/activity/rules", true},
                                           {"http://example.com/a", true},
                                           {"javascript:alert(1)", false},
                                           {"file:///etc/passwd", false},
                                           {"kiv://pay", false},
                                           {"https://", false}}) {
        SCOPED_TRACE(l.url);
        page->showWebView(l.url);
        settle();
        auto presented = std::dynamic_pointer_cast<kit::NavigationController>(nav_->presentedViewController());
        EXPECT_EQ(bool(presented), l.opens);
        if (presented) {
            auto browser = std::dynamic_pointer_cast<kit::WebBrowserViewController>(presented->topViewController());
            ASSERT_TRUE(browser);
            EXPECT_EQ(browser->url(), l.url);
            // Dismissed before the next row, or a refused address would find this browser still
            // presented and look as if it had opened.
            nav_->dismissViewController(false);
            settle();
        }
    }

    std::vector<std::string> pictures{"https://example.com/1.jpg", "https://example.com/2.jpg",
                                      "https://example.com/3.jpg"};
    struct Gallery {
        std::vector<std::string> urls;
        int64_t index;
        int64_t shown; // -1: nothing opens
    };
    // With three pictures the valid indexes are 0 to 2, so -1 and 99 both fall back to 0. One
    // address that is not a web address stops the whole gallery instead of being left out, and an
    // empty list opens nothing.
    for (const auto& g : std::vector<Gallery>{{pictures, 2, 2},
                                              {pictures, -1, 0},
                                              {pictures, 99, 0},
                                              {{pictures[0], "file:///tmp/x.jpg"}, 0, -1},
                                              {{}, 0, -1}}) {
        SCOPED_TRACE(g.index);
        page->showPhotoBrowser(g.urls, g.index);
        settle();
        auto browser = std::dynamic_pointer_cast<VQBPhotoBrowser>(nav_->presentedViewController());
        EXPECT_EQ(bool(browser), g.shown >= 0);
        if (browser) {
            EXPECT_EQ(static_cast<int64_t>(browser->currentPageIndex()), g.shown);
            EXPECT_FALSE(browser->displayDoneButton);
            EXPECT_TRUE(browser->displayCounterLabel);
            nav_->dismissViewController(false);
            settle();
        }
    }
    page->showImage("data:image/png;base64,AAAA", nullptr);
    settle();
    EXPECT_FALSE(nav_->presentedViewController());

    // The creator's page records "avatar" and opens by the creator's id.
    opened.clear();
    page->enterMyPage();
    settle();
    ASSERT_EQ(opened.size(), 1u);
    // The id comes from the record given to the page above, where topicRecord sets the creator to
    // 10005.
    EXPECT_EQ(opened[0]["parameters"]["userId"], 10005);
    EXPECT_EQ(countEvents("avatar"), 1u);
}

TEST_F(TopicPageTest, Screenshots)
{
    sandbox(10001);
    auto config = std::make_shared<ATInitModel>();
    // The web header's template is served by the sandbox itself, so this address has to be in
    // place before any page builds such a header.
    config->postsHeaderUrl = sandbox_->baseUrl() + "/web/postsHeader.html";
    config->appStoreVerify = 1; // sharing shown
    XQDefaultModel::sharedInstance().setIniModel(config);
    // Saves a view as name-width.png, for example topic-page-320.png. Pictures must have arrived
    // before the shot, and the saved file is then searched for placeholder pixels, so an unloaded
    // picture fails the test.
    auto shoot = [&](const std::shared_ptr<kit::View>& view, const std::string& name, double width) {
        std::string path = std::string(FORUM_SHOTS_DIR) + "/" + name + "-" + std::to_string(static_cast<int>(width)) +
                           ".png";
        EXPECT_TRUE(kiv_test::letPicturesArrive(view)) << "pictures still loading";
        EXPECT_TRUE(kit::testing::screenshot(view, path)) << path;
        EXPECT_EQ(kiv::test::placeholderPixels(path), 0) << path;
    };
    kiv_test::forEachScreenWidth([&](double w) {
        openHostWindow();
        // Visited before: the headers stay folded until tapped; the guide is shown on its own below.
        for (const char* key : {"kFirstEnterForum4001", "kFirstEnterForum4002", "kFirstEnterForumShowFirstGuide"})
            kit::UserDefaults::standard().setBool(true, key);

        auto plain = open(XQPostsWarpViewController::initWithForumId(kPlainTopic));
        // Two answers are needed: the button shows that the topic's record is in, and the newest
        // list is the one in view, so it must have finished its first page.
        ASSERT_TRUE(
            waitFor([&] { return !plain->followButton()->isHidden() && !plain->newList()->isRequestFirstPage(); }));
        settle();
        advance(2);
        // It opens on the newest posts at every width.
        EXPECT_DOUBLE_EQ(plain->mutilController()->scrollView()->contentOffset().x, w);
        shoot(window_, "topic-page", w);
        plain->titleViewTaped();
        settle();
        shoot(window_, "topic-header-native", w);

        auto activity = open(XQPostsWarpViewController::initWithForumId(kActivityTopic));
        ASSERT_TRUE(waitFor([&] { return activity->expandHeaderCotroller() != nullptr; }));
        auto header = activity->expandHeaderCotroller();
        // The header exists as soon as the record arrives, but its web page loads after that. Both
        // waits are needed, in this order.
        ASSERT_TRUE(waitFor([&] { return header->isFinishLoad(); }));
        // The picture the page takes when its load finishes comes before the title sent then; ask
        // for pictures until one shows the title's dark text in the page's top band.
        auto web = header->webView();
        ASSERT_TRUE(waitFor([&] {
            if (titleShown(*web))
                return true;
            // Each failed look asks for a fresh picture, so the next look does not examine the
            // same old one again.
            web->setNeedsSnapshot();
            return false;
        }));
        activity->titleViewTaped();
        settle();
        shoot(window_, "topic-header-activity", w);
        shoot(header->view(), "topic-header-web", w);
        // Folded again, so that the guide is pictured over the page and not over an open header.
        activity->titleViewTaped();
        settle();

        // The fold guide over the page, as its own window shows it.
        kit::UserDefaults::standard().removeObjectForKey("kFirstEnterForumShowFirstGuide");
        activity->setupExpandView();
        settle();
        ASSERT_FALSE(activity->guideWindow()->isHidden());
        auto cover = activity->guideWindow()->subviews().back();
        // The shot is taken of the main window, while the guide lives in a window of its own, so
        // its cover is moved over for the picture and taken off again afterwards.
        window_->addSubview(cover);
        shoot(window_, "topic-guide", w);
        cover->removeFromSuperview();
        // Puts the guide away before the next width starts, where it would otherwise lie over the
        // new pages.
        activity->finishGuide();
        settle();
        nav_->popToRootViewControllerAnimated(false);
        settle();
    });
}

} // namespace
