// A member's topics against the sandbox: own or another member's, the totals, the rows of each
// kind, the review states a tap explains, the own empty list's invitation, a deleted post, paging.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Forum/ForumFixture.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/PlaceholderPixels.h"

#include "Controller/Base/XQDotService.h"
#include "Controller/Me/XQMyTopicViewController.h"
#include "Controller/Me/XQPersonalForumViewController.h"
#include "View/Me/XQMyTopicCell.h"
#include "core/RZAutoCodingWarp.h"
#include "core/ScreenRouter.h"
#include "tests/support/NamedScreen.h"
#include "kit/base/NotificationCenter.h"
#include "kit/testing/Screenshot.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"
#include "kit/testing/Finder.h"

namespace {

// Request parameters as a sorted map, whatever order they were sent in.
std::map<std::string, std::string> memberParamsOf(const kit::Json& json)
{
    // String values are taken as they are, because dump() would add quotes; other values are
    // dumped. A type sent as the number 1 and one sent as the string "1" therefore both compare
    // equal to "1".
    std::map<std::string, std::string> out;
    for (const auto& [key, value] : json.items())
        out[key] = value.is_string() ? value.get<std::string>() : value.dump();
    return out;
}

using forum_test::ForumTest;

// Shared ground for the member pages: showTopicsOf() pushes a page and waits for its first list,
// topicWithAudit() finds a row in a given review state, and topic pages opened through the router
// end up in topicPages_ instead of the real screen.
class ForumMemberTest : public ForumTest {
protected:
    void SetUp() override
    {
        ForumTest::SetUp();
        // The factory captures this fixture, so the registration must not outlive it; TearDown()
        // resets the router for that reason.
        ScreenRouter::shared().registerScreen("XQPostsWarpViewController", [this](const kit::Json& parameters) {
            topicPages_.push_back(parameters);
            return std::shared_ptr<kit::ViewController>(kit::create<NamedScreen>("XQPostsWarpViewController"));
        });
    }

    void TearDown() override
    {
        ScreenRouter::shared().resetForTesting();
        ForumTest::TearDown();
    }

    // An alert lives as the root controller of its own window. A window that is hidden or an alert
    // no longer shown does not count, so a dismissed alert is not found again. Returns null when
    // nothing is up.
    std::shared_ptr<kit::AlertController> visibleAlert()
    {
        for (const auto& window : kit::Window::allWindows())
            if (auto alert = std::dynamic_pointer_cast<kit::AlertController>(window->rootViewController());
                alert && !window->isHidden() && alert->isShownInOwnWindow())
                return alert;
        return nullptr;
    }

    // The member's topics page with its first list loaded.
    std::shared_ptr<XQPersonalForumViewController> showTopicsOf(int32_t userId)
    {
        // Only the id is filled in, as the page tells an own list from another member's by
        // comparing it with the login id.
        ATUsersModel user;
        user.userId = userId;
        auto page = XQPersonalForumViewController::initWithUserModel(user);
        push(page);
        // Waits for the created topics only. A test that reads the followed topics or the posts
        // has to wait for those lists itself.
        EXPECT_TRUE(waitForList(*page->createController()));
        return page;
    }

    bool waitForList(XQMyTopicViewController& list)
    {
        // A list whose page has not been shown has no view yet. Asking for the view loads it, so
        // the wait below does not depend on the list being the current one.
        if (!list.isViewLoaded())
            list.view();
        // Before any request both flags are false, which looks the same as finished. Requiring
        // currentPage() to be at least 1 makes the wait last until a first page has come in.
        bool done = waitFor(
            [&] { return list.currentPage() >= 1 && !list.isRequestFirstPage() && !list.isRequestNextPage(); });
        settle();
        return done;
    }

    // Finds the first topic in the given review state. The row is written only on a match, so a
    // caller's -1 stays when null is returned; rows that hold another kind of model are passed
    // over.
    std::shared_ptr<ATForumModel> topicWithAudit(XQMyTopicViewController& list, int32_t audit, int64_t* row)
    {
        const auto& rows = list.dataSource()->modelArray();
        for (size_t i = 0; i < rows.size(); ++i) {
            auto topic = rows[i].as<ATForumModel>();
            if (topic && topic->audit == audit) {
                *row = static_cast<int64_t>(i);
                return topic;
            }
        }
        return nullptr;
    }

    // Parameters of every topic page opened in this test, in order. Nothing clears it in between,
    // so its size is a running total.
    std::vector<kit::Json> topicPages_;
};

TEST_F(ForumMemberTest, OwnTopicsShowEveryReviewStateAndExplainIt)
{
    sandbox(10001);
    auto page = showTopicsOf(10001);
    auto list = page->createController();
    EXPECT_EQ(page->title(), "我的话题");
    bool createAsked = false;
    // Other requests may go to the same path, so the test looks for one with exactly these
    // parameters and does not rely on its position. An empty lastId marks the first page.
    for (const auto& sent : sentParams("/forum/my"))
        createAsked = createAsked || memberParamsOf(sent) == std::map<std::string, std::string>{
                                                                 {"userId", "10001"}, {"type", "1"}, {"lastId", ""}};
    EXPECT_TRUE(createAsked);
    EXPECT_NE(page->createNumLabel()->text(), "0");

    int64_t reviewingRow = -1, refusedRow = -1, passedRow = -1;
    // The states used here are 0 for under review, 2 for refused and 1 for passed. All three must
    // be among the first page's rows, or the test stops.
    ASSERT_TRUE(topicWithAudit(*list, 0, &reviewingRow));
    auto refused = topicWithAudit(*list, 2, &refusedRow);
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->reason.empty()); // the author reads the reason
    auto passed = topicWithAudit(*list, 1, &passedRow);
    ASSERT_TRUE(passed);

    auto& table = *list->tableView();
    auto cell = std::dynamic_pointer_cast<XQMyTopicCell>(
        list->cellForRowAtIndexPath(table, kit::IndexPath::forRow(reviewingRow, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->statusLabel()->text(), "审核中");

    // One tap and what should follow. The pages value is the total opened so far, not the number
    // this tap opens, so the passed row has to stay last: the totals run 0, 0, 1.
    struct Case {
        int64_t row;
        std::string title, message;
        size_t pages;
    };
    for (const auto& c : std::vector<Case>{{reviewingRow, "话题审核中", "请耐心等待", 0},
                                           {refusedRow, "未通过审核", refused->reason, 0},
                                           {passedRow, "", "", 1}}) {
        SCOPED_TRACE(c.title);
        list->didSelectRowAtIndexPath(table, kit::IndexPath::forRow(c.row, 0));
        settle();
        EXPECT_EQ(topicPages_.size(), c.pages);
        if (c.pages == 0) {
            auto alert = visibleAlert();
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->alertTitle().value_or(""), c.title);
            EXPECT_EQ(alert->message().value_or(""), c.message);
            // Closes the alert, so that the next round's visibleAlert() cannot pick up this one.
            alert->tapActionAtIndex(0);
            settle();
        }
    }
    EXPECT_EQ(topicPages_.at(0).value("forumId", 0), passed->forumId);
}

// "Own" compares the member's id with the login record's id read exactly: a record whose id is not
// a member id (too long for one, not decimal) is nobody's, and no number wraps into a member's.
TEST_F(ForumMemberTest, OwnPagesGoByTheLoginIdReadExactly)
{
    sandbox(10001);
    struct Case {
        const char* loginId;
        int32_t userId;
        const char* title;
    };
    // Two ids are chosen for their overflow: 18446744073709561617 is 2^64 + 10001 and 4294977297
    // is 2^32 + 10001, so cutting either to 64 or 32 bits would give 10001 and make the page the
    // member's own. In "1000l" the last character is a letter, which a lenient parser would skip,
    // reading 1000.
    for (const Case& c : {Case{"10001", 10001, "我的话题"}, Case{"10002", 10001, "TA的话题"},
                          Case{"18446744073709561617", 10001, "TA的话题"}, Case{"4294977297", 10001, "TA的话题"},
                          Case{"1000l", 10001, "TA的话题"}, Case{"", 10001, "TA的话题"}}) {
        SCOPED_TRACE(c.loginId);
        // Changes the shared login record in place, so the page has to be made after it.
        KQUserManager::sharedInstance().loginUser()->userId = c.loginId;
        ATUsersModel user;
        user.userId = c.userId;
        auto page = XQPersonalForumViewController::initWithUserModel(user);
        // Loading the view is enough for the title; the page is neither pushed nor waited for.
        page->view();
        EXPECT_EQ(page->title(), c.title);
    }
}

TEST_F(ForumMemberTest, AnotherMembersTopicsShowPassedOnesWithoutReasons)
{
    // Logged in as 10002 while looking at 10001, the member whose own list in the test above holds
    // topics in every state.
    sandbox(10002);
    auto page = showTopicsOf(10001);
    EXPECT_EQ(page->title(), "TA的话题");
    for (const auto& row : page->createController()->dataSource()->modelArray()) {
        auto topic = row.as<ATForumModel>();
        ASSERT_TRUE(topic);
        EXPECT_EQ(topic->audit, 1);
        // The reason for a refusal is meant for the author, so it must be absent from what another
        // member receives.
        EXPECT_TRUE(topic->reason.empty());
    }
    // Another member's empty list shows no invitation.
    ATUsersModel nobody;
    // The same member as in the test of the own empty list. There the invitation shows; here the
    // list is just as empty but belongs to someone else.
    nobody.userId = 10008;
    auto other = XQPersonalForumViewController::initWithUserModel(nobody);
    push(other);
    ASSERT_TRUE(waitForList(*other->createController()));
    EXPECT_TRUE(other->createController()->dataSource()->modelArray().empty());
    EXPECT_TRUE(other->createController()->emptyView()->isHidden());
}

TEST_F(ForumMemberTest, OwnEmptyListInvitesToTheTopicsPage)
{
    sandbox(10008);
    auto page = showTopicsOf(10008);
    auto list = page->createController();
    ASSERT_TRUE(list->dataSource()->modelArray().empty());
    EXPECT_FALSE(list->emptyView()->isHidden());
    EXPECT_TRUE(kit::testing::findViewByText(list->emptyView(), "暂无话题，快去看看有什么话题~"));
    int looked = 0;
    auto token = kit::NotificationCenter::defaultCenter().addObserver("kNotificationLookForTopicTaped",
                                                                      [&](const kit::Notification&) { ++looked; });
    // One call does three things that are checked below: it posts the notification, leaves the
    // page and records the event.
    list->enterForumList();
    settle();
    EXPECT_EQ(looked, 1);
    EXPECT_EQ(nav_->topViewController(), root_); // the topics page is gone
    EXPECT_EQ(events().back(), (kiv_test::Event{"myTopic", R"({"version_2":"see"})"}));
}

// The navigation bar's back button puts out the tab's topics dot as it leaves; other dots stay lit.
TEST_F(ForumMemberTest, TheBackButtonPutsOutTheTopicsDot)
{
    sandbox(10001);
    auto& dots = XQDotService::sharedInstance();
    auto topicsDot = dots.registerParentDot({"forumNum"}, 10);
    auto replyDot = dots.registerParentDot({"trendsReplyNum"}, 10);
    // The first notice sets the counts to start from, and the second raises them from 1 to 2. The
    // dots light for the growth, so both calls are needed.
    dots.refreshNotice(XQDotService::NoticeDict{{"forumNum", 1}, {"trendsReplyNum", 1}});
    dots.refreshNotice(XQDotService::NoticeDict{{"forumNum", 2}, {"trendsReplyNum", 2}}); // both grew
    ASSERT_FALSE(topicsDot->isHidden());
    ASSERT_FALSE(replyDot->isHidden());

    // Another member's page is enough: the back button puts the dot out there too.
    auto page = showTopicsOf(10002);
    EXPECT_FALSE(topicsDot->isHidden()); // opening leaves it lit
    auto backItem = page->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(backItem);
    // The bar draws the item with a button of its own, so that button is found by the image it
    // shares with the item. Checking for an image first keeps a button without one from matching
    // an item without one.
    std::shared_ptr<kit::Button> back;
    for (const auto& button : kit::testing::findViewsOfClass<kit::Button>(nav_->navigationBar()))
        if (button->currentImage() && button->currentImage() == backItem->image())
            back = button;
    ASSERT_TRUE(back) << kit::testing::viewTree(nav_->navigationBar());
    back->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
    settle();
    EXPECT_EQ(nav_->topViewController(), root_);
    EXPECT_TRUE(topicsDot->isHidden());
    EXPECT_FALSE(replyDot->isHidden());
}

TEST_F(ForumMemberTest, ListsPageTheirKindAndReportTotalsEveryPage)
{
    sandbox(10005);
    auto page = showTopicsOf(10005);
    auto follow = page->followController();
    // The page was only waited for on its created topics, so the followed ones need their own
    // wait, which also loads their view.
    ASSERT_TRUE(waitForList(*follow));
    bool followAsked = false;
    for (const auto& sent : sentParams("/forum/my"))
        followAsked = followAsked || memberParamsOf(sent) == std::map<std::string, std::string>{
                                                                 {"userId", "10005"}, {"type", "3"}, {"lastId", ""}};
    EXPECT_TRUE(followAsked);
    EXPECT_EQ(follow->dataSource()->modelArray().size(), 20u);
    // Overwrites the total from the first page. The "30" read afterwards can then only have come
    // from the second page.
    page->followNumLabel()->setText("-");
    follow->requestNextPage();
    ASSERT_TRUE(waitForList(*follow));
    // The first page brought 20 rows and the second the remaining 10, added behind them.
    EXPECT_EQ(follow->dataSource()->modelArray().size(), 30u);
    EXPECT_EQ(page->followNumLabel()->text(), "30"); // a later page reports the totals too

    // Posts: a deleted one leaves the list, the first row with its id only.
    auto attend = page->attendController();
    ASSERT_TRUE(waitForList(*attend));
    // A reference to the list's own rows, so the sizes read below follow each deletion.
    auto& rows = attend->dataSource()->modelArray();
    if (!rows.empty()) {
        // A copy of the post, which stays valid after its row has been removed.
        auto first = *rows.front().as<ATPostsModel>();
        size_t before = rows.size();
        attend->postsDetailViewControllerDeletePostsSuccess(first);
        EXPECT_EQ(rows.size(), before - 1);
        ATPostsModel unknown;
        // An id that no row has: the callback must then leave the list as it is.
        unknown.postsId = -5;
        attend->postsDetailViewControllerDeletePostsSuccess(unknown);
        EXPECT_EQ(rows.size(), before - 1);
    }

    page->titleDidSelected(2);
    settle();
    EXPECT_EQ(events().back(), (kiv_test::Event{"myTopic", R"({"version_2":"follow"})"}));
}

TEST_F(ForumMemberTest, TopicCellShowsReviewStatesAndPosts)
{
    // One cell is filled again and again, as a table reuses its cells. The order of the cases
    // matters: the post comes right after the refused topic, so a status text or offset left over
    // from that topic would show.
    auto cell = XQMyTopicCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "XQForumCell");
    struct Case {
        const char* name;
        kit::Object model;
        std::string title, first, second, status;
        // The title's right offset: -70 where a status text needs room beside it, -40 where there
        // is none.
        double offset;
    };
    auto topic = [](int32_t audit) {
        auto model = std::make_shared<ATForumModel>();
        model->title = "球鞋收藏";
        model->readCount = 0;
        model->postsCount = 12;
        model->audit = audit;
        return kit::Object(model);
    };
    auto post = std::make_shared<ATPostsModel>();
    post->content = "今天刷了鞋";
    // For a post the two count labels show likes and replies instead of views and posts, and a
    // count of zero is still written out.
    post->fav = 3;
    post->reply = 0;
    const std::vector<Case> cases = {
        {"under review", topic(0), "球鞋收藏", "0 浏览", "12 发帖", "审核中", -70},
        {"refused", topic(2), "球鞋收藏", "0 浏览", "12 发帖", "未通过", -70},
        {"a post after a refused topic", kit::Object(post), "今天刷了鞋", "3 喜欢", "0 回复", "", -40},
        {"passed", topic(1), "球鞋收藏", "0 浏览", "12 发帖", "", -40},
        {"unknown audit", topic(7), "球鞋收藏", "0 浏览", "12 发帖", "", -40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cell->fillModel(c.model);
        EXPECT_EQ(cell->titleLabel()->text(), c.title);
        EXPECT_EQ(cell->readLabel()->text(), c.first);
        EXPECT_EQ(cell->postsLabel()->text(), c.second);
        EXPECT_EQ(cell->statusLabel()->text(), c.status);
        EXPECT_DOUBLE_EQ(cell->titleRightOffset(), c.offset);
    }
    // Values just outside the known states 0 to 2 have no status, which matches the case with
    // audit 7 above.
    EXPECT_FALSE(forumAuditStatus(3));
    EXPECT_FALSE(forumAuditStatus(-1));
}

TEST_F(ForumMemberTest, Screenshots)
{
    sandbox(10001);
    kiv_test::forEachScreenWidth([&](double w) {
        openHostWindow();
        auto page = showTopicsOf(10001);
        std::string path = std::string(FORUM_SHOTS_DIR) + "/member-topics-" + std::to_string(static_cast<int>(w)) +
                           ".png";
        EXPECT_TRUE(kit::testing::screenshot(window_, path));
        EXPECT_EQ(kiv::test::placeholderPixels(path), 0);
        // Goes back to the root screen, so the next width starts without this page on the stack.
        nav_->popToRootViewControllerAnimated(false);
        settle();
    });
}

} // namespace
