// The post page against the sandbox (loading, likes, lights, replies, deletions, failures) and its
// two cells on their own (reply row: counts, grid, sheet, blacklist; post row: heights, mentions).
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/Controller/Forum/ForumFixture.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/NavigationHost.h"
#include "tests/support/PlaceholderPixels.h"
#include "tests/support/ShownRows.h"

#include "Tools/Browser/VQBPhotoBrowser.h"
#include "Tools/Share/XQShareViewController.h"
#include "Controller/Forum/XQPostsDetailViewController.h"
#include "Controller/MessageCenter/XQFansListViewController.h"
#include "View/Base/XQFansListCell.h"
#include "Controller/Me/XQMyTopicViewController.h"
#include "Controller/Trends/XQTrendShareAdapter.h"
#include "Util/XQAlertWindow.h"
#include "Util/XQMarginManager.h"
#include "View/Forum/XQPostsContentCell.h"
#include "View/Forum/XQPostsReplyCell.h"
#include "View/Publish/XQAtTableViewCell.h"
#include "View/Base/XQSingleImageView.h"
#include "core/AppDelegate.h"
#include "core/KQUserManager.h"
#include "core/KQUtilToast.h"
#include "core/ScreenRouter.h"
#include "core/XQHttpManager.h"
#include "kit/base/NotificationCenter.h"
#include "kit/net/HttpSession.h"
#include "kit/services/WeChatSDK.h"
#include "kit/testing/Screenshot.h"
#include "kit/testing/Touch.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextView.h"

namespace {

using forum_test::ForumTest;

// The sample post with 230 replies and 13 likers, written by member 10002.
constexpr int64_t kLongPost = 4301;
// One liker (10001), two replies: one by 10002, one by 10004.
constexpr int64_t kSmallPost = 4302;
// No likers, no replies, written by member 10004.
constexpr int64_t kBarePost = 4303;
// Writes none of the sample replies of kLongPost and likes none of the sample posts.
constexpr int64_t kReader = 10120;
// A topic's post with 8 pictures, 6 linked goods and one mentioned member.
constexpr int64_t kRichPost = 4528;

int64_t rowsIn(XQPostsDetailViewController& page, int64_t section)
{
    return page.numberOfRowsInSection(*page.tableView(), section);
}

class PostDetailTest : public ForumTest {
protected:
    void TearDown() override
    {
        XQHttpManager::sharedInstance().setDefaultTimeoutInterval(kiv_test::kTestRequestTimeout);
        ForumTest::TearDown();
    }

    // Opens a post by id for `viewer` (logged in) and waits for its first page.
    std::shared_ptr<XQPostsDetailViewController> openPost(int64_t postsId, int64_t viewer = kReader)
    {
        sandbox(viewer);
        login(viewer);
        auto page = XQPostsDetailViewController::initWithPostsId(postsId);
        push(page);
        bool loaded = waitFor([&] { return page->postsModel() && !page->isRequestFirstPage(); });
        EXPECT_TRUE(loaded) << "post " << postsId << " never loaded; the server answered: " << answeredPaths();
        if (!loaded)
            return nullptr;
        settle();
        return page;
    }

    // What the sandbox has answered so far (path and status), for a page that never loaded.
    std::string answeredPaths()
    {
        std::string out;
        for (const auto& record : sandbox_->requestLog())
            out += record.path + " " + std::to_string(record.httpStatus) + "; ";
        return out;
    }

    std::shared_ptr<XQPostsReplyCell> replyCell(XQPostsDetailViewController& page, int64_t row, int64_t section = 3)
    {
        return std::dynamic_pointer_cast<XQPostsReplyCell>(
            page.cellForRowAtIndexPath(*page.tableView(), kit::IndexPath::forRow(row, section)));
    }

    std::shared_ptr<XQPostsContentCell> postCell(XQPostsDetailViewController& page)
    {
        return std::dynamic_pointer_cast<XQPostsContentCell>(
            page.cellForRowAtIndexPath(*page.tableView(), kit::IndexPath::forRow(0, 0)));
    }

    // The post row as the table shows it.
    std::shared_ptr<XQPostsContentCell> shownPostCell(XQPostsDetailViewController& page)
    {
        return std::dynamic_pointer_cast<XQPostsContentCell>(
            page.tableView()->cellForRowAtIndexPath(kit::IndexPath::forRow(0, 0)));
    }

    // Scrolls the page so that `view` (inside a row) stands a little below the bars, then taps it
    // with a finger, at `point` of the view or else at its centre.
    bool tapInPage(XQPostsDetailViewController& page, const std::shared_ptr<kit::View>& view,
                   std::optional<kit::Point> point = std::nullopt)
    {
        if (!view)
            return false;
        auto table = page.tableView();
        if (auto window = table->window())
            window->layoutIfNeeded();
        kit::Rect r = view->convertRect(view->bounds(), table.get());
        double y = std::clamp(r.y() - table->contentInset().top - 120, table->minimumContentOffset().y,
                              table->maximumContentOffset().y);
        table->setContentOffset({0, y}, false);
        settle();
        if (!view->window())
            return false;
        // As the next frame would lay the window out before the finger comes down.
        view->window()->layoutIfNeeded();
        kit::testing::tapAt(view->window(), view->convertPoint(point.value_or(view->bounds().center()), nullptr));
        settle();
        return true;
    }

    // The post page's analytics events ("postDetail", "goodsDetail") written since `before` events
    // of any name were; the events of the cells and services it uses are left out.
    std::vector<kiv_test::Event> pageEventsSince(size_t before)
    {
        auto all = events();
        std::vector<kiv_test::Event> out;
        for (size_t i = before; i < all.size(); ++i)
            if (all[i].name == "postDetail" || all[i].name == "goodsDetail")
                out.push_back(all[i]);
        return out;
    }

    // Waits until every picture asked for has arrived and shows (screenshots only).
    void letPicturesArrive() { EXPECT_TRUE(kiv_test::letPicturesArrive(window_)) << "pictures still loading"; }

    static std::shared_ptr<ATPostsModel> post(const std::string& text, size_t pictures, size_t goods)
    {
        auto model = std::make_shared<ATPostsModel>();
        model->postsId = 9;
        model->content = text;
        model->forum.title = "球鞋清洁保养";
        for (size_t i = 0; i < pictures; ++i)
            model->images.push_back(
                picture("p" + std::to_string(i), i % 2 ? 1080 : 750, i % 2 ? 1440 : 500)); // 2:3 and 4:3
        for (size_t i = 0; i < goods; ++i) {
            ATGoodsModel item;
            item.goodsId = static_cast<int32_t>(i + 1);
            item.title = "AJ1 黑脚趾";
            model->goods.push_back(item);
        }
        return model;
    }
};

// --- Loading --------------------------------------------------------------------------------------------

TEST_F(PostDetailTest, ByIdTheAuthorBarAndPostWaitForPageOneThenAllSectionsFill)
{
    sandbox(kReader);
    auto page = XQPostsDetailViewController::initWithPostsId(kLongPost);
    push(page);
    // Before the answer: no post, a post row of height 0.
    if (!page->postsModel()) {
        EXPECT_EQ(page->heightForRowAtIndexPath(*page->tableView(), kit::IndexPath::forRow(0, 0)).value_or(-1), 0);
    }
    ASSERT_TRUE(waitFor([&] { return page->postsModel() && !page->isRequestFirstPage(); })) << answeredPaths();
    settle();

    auto sent = sentParams("/posts/detail");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].value("postsId", ""), std::to_string(kLongPost));
    EXPECT_EQ(sent[0].value("limit", ""), "200");
    EXPECT_EQ(page->postsId(), kLongPost);
    EXPECT_EQ(page->headerView()->userNameLabel()->text(), page->postsModel()->userInfo.userName);
    EXPECT_EQ(page->favUsersList().size(), 13u);
    EXPECT_EQ(rowsIn(*page, 1), 1);
    EXPECT_EQ(rowsIn(*page, 2), 2);
    EXPECT_EQ(rowsIn(*page, 3), 200);
    EXPECT_EQ(rowsIn(*page, 4), 0);
    EXPECT_GT(page->heightForRowAtIndexPath(*page->tableView(), kit::IndexPath::forRow(0, 0)).value_or(0), 100);
    EXPECT_EQ(page->heightForHeaderInSection(*page->tableView(), 2).value_or(0), 33);
    EXPECT_EQ(page->heightForHeaderInSection(*page->tableView(), 4).value_or(0), 0.01);
    // The composer lies over the whole page and leaves it visible.
    EXPECT_EQ(page->replyController()->view()->backgroundColor().alpha, 0);

    // The next page adds the last 30 replies by the cursor, and nothing after them.
    page->requestNextPage();
    ASSERT_TRUE(waitFor([&] { return page->replyList().size() == 230 && !page->isRequestNextPage(); }));
    sent = sentParams("/posts/detail");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_FALSE(sent[1].value("lastId", "").empty());
    EXPECT_FALSE(page->hasNextPage());

    // A post without likers or replies has neither rows nor headers there.
    nav_->popViewControllerAnimated(false);
    auto bare = XQPostsDetailViewController::initWithPostsId(kBarePost);
    push(bare);
    ASSERT_TRUE(waitFor([&] { return bare->postsModel() && !bare->isRequestFirstPage(); }));
    for (int64_t section : {1, 2, 3})
        EXPECT_EQ(rowsIn(*bare, section), 0) << section;
    EXPECT_EQ(bare->heightForHeaderInSection(*bare->tableView(), 3).value_or(0), 0.01);
}

// Opened to reply (by the constructor's flag or the flag set by the opener), the composer's keyboard
// rises once the page has appeared, and only once: coming back from a pushed page leaves it down.
TEST_F(PostDetailTest, TheReplyKeyboardRisesOnceOnEntryWhenAsked)
{
    sandbox(kReader);
    struct Case {
        const char* what;
        bool byModel;
        bool flag;
    };
    for (const Case& c : {Case{"model, flag", true, true}, Case{"model, no flag", true, false},
                          Case{"id, flag set after", false, true}, Case{"id, no flag", false, false}}) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<XQPostsDetailViewController> page;
        if (c.byModel) {
            auto model = std::make_shared<ATPostsModel>();
            model->postsId = kSmallPost;
            page = XQPostsDetailViewController::initWithPostsModel(model, c.flag);
        } else {
            page = XQPostsDetailViewController::initWithPostsId(kSmallPost);
            page->setShowKeyboardWhenEnter(c.flag);
        }
        EXPECT_EQ(page->showKeyboardWhenEnter(), c.flag);
        EXPECT_FALSE(page->replyController()->inputTextIsFirstResponder());
        push(page);
        EXPECT_EQ(page->replyController()->inputTextIsFirstResponder(), c.flag);
        EXPECT_FALSE(page->showKeyboardWhenEnter());
        ASSERT_TRUE(waitFor([&] { return page->postsModel() && !page->isRequestFirstPage(); }));
        settle();

        ASSERT_NO_FATAL_FAILURE(expectReplyKeyboardStaysDownOnReturn(page));
    }
}

// Replies are measured as they come on screen: wherever the list is scrolled, down step by step,
// after a jump and back up, every reply shown has its measured height and no reply overlaps the
// next; a reply without text is exactly as high as the least height the unmeasured rows stand at.
TEST_F(PostDetailTest, RepliesShowAtTheirMeasuredHeightsWhereverTheListIsScrolled)
{
    auto page = openPost(kLongPost);
    ASSERT_TRUE(page);
    auto table = page->tableView();
    auto replies = page->replyList();
    ASSERT_EQ(replies.size(), 200u);
    auto checkShown = [&](const std::string& where) {
        return kiv_test::checkShownRowsMeasured(*table, replies, 3, where);
    };
    const double step = table->bounds().height() * 0.8;
    size_t seen = 0;
    while (table->contentOffset().y < table->maximumContentOffset().y) {
        table->setContentOffset({0, std::min(table->contentOffset().y + step, table->maximumContentOffset().y)}, false);
        settle();
        seen += checkShown("down at " + std::to_string(table->contentOffset().y));
    }
    EXPECT_GT(seen, 0u);
    for (const auto& reply : replies) {
        EXPECT_LE(XQPostsReplyCell::heightWithoutText(reply->images.size(), table->bounds().width()),
                  reply->height + 1e-9);
    }

    // A fresh page, jumped into the middle and scrolled back up.
    nav_->popViewControllerAnimated(false);
    settle();
    page = openPost(kLongPost);
    ASSERT_TRUE(page);
    table = page->tableView();
    replies = page->replyList();
    table->scrollToRowAtIndexPath(kit::IndexPath::forRow(150, 3), kit::TableViewScrollPosition::top, false);
    settle();
    checkShown("after the jump");
    while (table->contentOffset().y > table->minimumContentOffset().y) {
        table->setContentOffset({0, std::max(table->contentOffset().y - step, table->minimumContentOffset().y)}, false);
        settle();
        checkShown("up at " + std::to_string(table->contentOffset().y));
    }

    auto cell = XQPostsReplyCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "XQPostsReplyCellForHeight");
    for (size_t pictures : {0, 1, 3, 6, 8}) {
        auto bare = std::make_shared<ATPostsReplyModel>();
        for (size_t i = 0; i < pictures; ++i)
            bare->images.push_back(picture("b" + std::to_string(i), 750, 500));
        cell->fillModelForHeight(bare);
        EXPECT_DOUBLE_EQ(cell->cellHeight(), XQPostsReplyCell::heightWithoutText(pictures, table->bounds().width()))
            << pictures;
    }
}

TEST_F(PostDetailTest, AFailedOrTimedOutPageKeepsItsRows)
{
    auto page = openPost(kLongPost);
    ASSERT_TRUE(page);
    auto idsOf = [&] {
        std::vector<int32_t> ids;
        for (const auto& reply : page->replyList())
            ids.push_back(reply->postsReplyId);
        return ids;
    };
    auto shown = idsOf();
    ASSERT_EQ(shown.size(), 200u);
    struct Case {
        const char* name;
        sandbox::Fault fault;
        double timeout; // the client's, in seconds; 0 keeps the test default
    };
    for (const Case& c : {Case{"drop", sandbox::Fault{sandbox::Fault::Kind::drop}, 0},
                          Case{"500", sandbox::Fault{sandbox::Fault::Kind::http500}, 0},
                          // The answer comes long after the client gave up.
                          Case{"timeout", sandbox::Fault{.delay = 5}, 0.3}}) {
        if (c.timeout > 0) {
            // The limit is the session's: the next request makes a session with it.
            XQHttpManager::sharedInstance().setDefaultTimeoutInterval(c.timeout);
            XQHttpManager::sharedInstance().setManager(nullptr);
        }
        sandbox_->server().setFault("/posts/detail", c.fault);
        size_t asked = sentParams("/posts/detail").size();
        page->requestFirstPage();
        ASSERT_TRUE(waitFor([&] { return !page->isRequestFirstPage(); })) << c.name;
        settle();
        // A client that gives up after 0.3 s on a loaded machine may do so before the server read
        // the request; the other faults are answers, so the server saw those.
        if (c.timeout == 0) {
            EXPECT_GT(sentParams("/posts/detail").size(), asked) << c.name;
        }
        EXPECT_EQ(idsOf(), shown) << c.name;
        EXPECT_EQ(page->postsModel()->postsId, kLongPost) << c.name;
        EXPECT_EQ(rowsIn(*page, 2), 2) << c.name;
        sandbox_->server().setFault("/posts/detail", sandbox::Fault{});
        XQHttpManager::sharedInstance().setDefaultTimeoutInterval(kiv_test::kTestRequestTimeout);
        XQHttpManager::sharedInstance().setManager(nullptr);
    }
}

// --- Likes and lights ------------------------------------------------------------------------------------

TEST_F(PostDetailTest, ALikeAddsAndRemovesTheMemberOnceAndARefusalIsTakenBack)
{
    auto page = openPost(kSmallPost);
    ASSERT_TRUE(page);
    auto model = page->postsModel();
    ASSERT_EQ(model->fav, 1);
    auto cell = postCell(*page);
    auto heart = cell->favAndShareContainerView()->favButton();

    heart->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
    EXPECT_EQ(model->isFav, 1);
    EXPECT_EQ(model->fav, 2);
    ASSERT_EQ(page->favUsersList().size(), 2u);
    EXPECT_EQ(page->favUsersList().front().userId, kReader);
    ASSERT_TRUE(waitFor([&] { return sentParams("/posts/fav").size() == 1; }));
    settle();

    cell = postCell(*page);
    heart = cell->favAndShareContainerView()->favButton();
    heart->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
    EXPECT_EQ(model->isFav, 0);
    EXPECT_EQ(model->fav, 1);
    ASSERT_EQ(page->favUsersList().size(), 1u);
    EXPECT_NE(page->favUsersList().front().userId, kReader);
    ASSERT_TRUE(waitFor([&] { return sentParams("/posts/delFav").size() == 1; }));
    settle();
    EXPECT_EQ(sentParams("/posts/fav").size(), 1u);

    // The server fails the like: it comes back off, in the likers row and the bar, with a message.
    KQUtil::clearRecentToasts();
    sandbox_->server().setFault("/posts/fav", sandbox::Fault{sandbox::Fault::Kind::http500});
    cell = postCell(*page);
    heart = cell->favAndShareContainerView()->favButton();
    heart->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
    EXPECT_EQ(model->isFav, 1);
    ASSERT_TRUE(waitFor([&] { return model->isFav == 0; }));
    settle();
    EXPECT_EQ(model->fav, 1);
    ASSERT_EQ(page->favUsersList().size(), 1u);
    EXPECT_NE(page->favUsersList().front().userId, kReader);
    EXPECT_FALSE(postCell(*page)->favAndShareContainerView()->favButton()->isSelected());
    EXPECT_FALSE(KQUtil::recentToasts().empty());
}

// The member put first in the likers row is the cached profile when there is one, and otherwise the
// logged-in member by id and name; either way the like is sent, and an unlike takes the row away.
// (The fixture's login caches no profile; the second case caches one.)
TEST_F(PostDetailTest, ALikeWithOrWithoutACachedProfileShowsTheLoggedInMember)
{
    struct Case {
        const char* what;
        bool cached;
        std::string name;
    };
    for (const Case& c : {Case{"login record only", false, "测试鞋友"}, Case{"cached profile", true, "缓存里的鞋友"}}) {
        SCOPED_TRACE(c.what);
        sandbox(kReader);
        login(kReader);
        if (c.cached) {
            ATUsersModel profile;
            profile.userId = static_cast<int32_t>(kReader);
            profile.userName = c.name;
            KQUserManager::sharedInstance().saveUserInfoForModel(profile);
        }
        auto page = openPost(kBarePost);
        ASSERT_TRUE(page);
        ASSERT_EQ(page->postsModel()->isFav, 0);
        ASSERT_EQ(rowsIn(*page, 1), 0);
        size_t likesBefore = sentParams("/posts/fav").size();
        size_t unlikesBefore = sentParams("/posts/delFav").size();

        postCell(*page)->favAndShareContainerView()->favButton()->sendActionsForControlEvents(
            kit::ControlEvents::touchUpInside);
        ASSERT_EQ(page->favUsersList().size(), 1u);
        EXPECT_EQ(page->favUsersList().front().userId, kReader);
        EXPECT_EQ(page->favUsersList().front().userName, c.name);
        EXPECT_EQ(rowsIn(*page, 1), 1);
        EXPECT_EQ(page->heightForRowAtIndexPath(*page->tableView(), kit::IndexPath::forRow(0, 1)).value_or(0), 60);
        ASSERT_TRUE(waitFor([&] { return sentParams("/posts/fav").size() == likesBefore + 1; }));
        settle();
        EXPECT_EQ(sentParams("/posts/fav").back().value("postsId", ""), std::to_string(kBarePost));
        EXPECT_EQ(page->postsModel()->isFav, 1);

        postCell(*page)->favAndShareContainerView()->favButton()->sendActionsForControlEvents(
            kit::ControlEvents::touchUpInside);
        EXPECT_TRUE(page->favUsersList().empty());
        EXPECT_EQ(rowsIn(*page, 1), 0);
        ASSERT_TRUE(waitFor([&] { return sentParams("/posts/delFav").size() == unlikesBefore + 1; }));
        settle();
        nav_->popViewControllerAnimated(false);
        settle();
    }
}

// The page's own answer to the reply cells: the member wrote the post only when a member is logged
// in, the post is known and the member's id text, read as a decimal number, is the author's id.
TEST_F(PostDetailTest, OwnershipNeedsTheLoadedPostAndTheMembersDecimalId)
{
    sandbox(10004);
    login(10004);
    auto unloaded = XQPostsDetailViewController::initWithPostsId(kBarePost);
    EXPECT_FALSE(unloaded->isOwner());

    auto page = openPost(kBarePost, 10004);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->postsModel()->userInfo.userId, 10004);
    auto me = KQUserManager::sharedInstance().loginUser();
    ASSERT_TRUE(me);
    struct Case {
        int32_t author;
        std::string id; // the login record's id text
        bool owner;
    };
    // Ids are compared exactly: 16777217 is not read as its nearest float, 16777216.
    for (const Case& c : {Case{10004, "10004", true}, Case{10004, "10120", false}, Case{10004, "1000x", false},
                          Case{10004, " 10004", false}, Case{10004, "-10004", false}, Case{10004, "", false},
                          Case{10004, "4294977300", false} /* 2^32 + 10004 */, Case{16777216, "16777216", true},
                          Case{16777216, "16777217", false}}) {
        SCOPED_TRACE(std::to_string(c.author) + " / " + c.id);
        page->postsModel()->userInfo.userId = c.author;
        me->userId = c.id;
        EXPECT_EQ(page->isOwner(), c.owner);
    }
    page->postsModel()->userInfo.userId = 10004;
    me->userId = "10004";
    KQUserManager::sharedInstance().logout();
    EXPECT_FALSE(page->isOwner());
}

TEST_F(PostDetailTest, AReplyIsLitOnceAndAFailedLightIsTakenBack)
{
    auto page = openPost(kLongPost);
    ASSERT_TRUE(page);
    auto reply = page->replyList()[1];
    ASSERT_EQ(reply->isLight, 0);
    auto cell = replyCell(*page, 1);
    ASSERT_TRUE(cell);
    int32_t lights = reply->light;
    cell->replyClickLighten();
    cell->replyClickLighten(); // a second tap before the answer
    ASSERT_TRUE(waitFor([&] { return sentParams("/posts/light").size() == 1; }));
    settle();
    cell->replyClickLighten(); // and one after it
    settle();
    EXPECT_EQ(sentParams("/posts/light").size(), 1u);
    EXPECT_EQ(reply->isLight, 1);
    EXPECT_EQ(reply->light, lights + 1);
    EXPECT_EQ(sentParams("/posts/light")[0].value("postsReplyId", ""), std::to_string(reply->postsReplyId));

    sandbox_->server().setFault("/posts/light", sandbox::Fault{sandbox::Fault::Kind::http500});
    auto other = page->replyList()[2];
    int32_t otherLights = other->light;
    replyCell(*page, 2)->replyClickLighten();
    EXPECT_EQ(other->isLight, 1);
    ASSERT_TRUE(waitFor([&] { return other->isLight == 0; }));
    EXPECT_EQ(other->light, otherLights);
}

// --- Replies and deletions -------------------------------------------------------------------------------

TEST_F(PostDetailTest, ReplyingToAReplyNamesItsAuthorAndTheNewReplyShowsLast)
{
    auto page = openPost(kLongPost);
    ASSERT_TRUE(page);
    auto composer = page->replyController();
    for (int64_t section : {2, 3}) {
        page->didSelectRowAtIndexPath(*page->tableView(), kit::IndexPath::forRow(0, section));
        auto target = section == 2 ? page->hotReplyArray()[0] : page->replyList()[0];
        EXPECT_EQ(composer->placeHolderLabel()->text(), "回复 " + target->userInfo.userName + ":") << section;
        EXPECT_EQ(composer->replyToId(), target->postsReplyId) << section;
    }
    // The cell's own "reply" entry acts as the row tap.
    auto table = page->tableView();
    table->scrollToRowAtIndexPath(kit::IndexPath::forRow(4, 3), kit::TableViewScrollPosition::top, false);
    settle();
    auto shown = std::dynamic_pointer_cast<XQPostsReplyCell>(
        table->cellForRowAtIndexPath(kit::IndexPath::forRow(4, 3)));
    ASSERT_TRUE(shown);
    shown->replyTaped();
    EXPECT_EQ(composer->replyToId(), page->replyList()[4]->postsReplyId);

    composer->inputTextView()->setText("同款，刷完很干净");
    ASSERT_TRUE(kiv_test::tapView(composer->sendButton()));
    ASSERT_TRUE(waitFor([&] { return page->replyList().size() == 201; }));
    auto sent = sentParams("/posts/addReply");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].value("replyId", ""), std::to_string(page->replyList()[4]->postsReplyId));
    auto mine = page->replyList().back();
    EXPECT_EQ(mine->content, "同款，刷完很干净");
    EXPECT_FALSE(mine->prefix.empty());
}

// Who may delete a reply: its writer, the post's author and an admin (10005); anyone else is
// refused by the server, whose message shows, and the list stays.
TEST_F(PostDetailTest, ReplyDeletionIsRefusedWithoutRightAndReloadsPageOneWhenAccepted)
{
    struct Case {
        int64_t viewer;
        bool ownReply; // the viewer's own reply, else the first reply by someone else
        bool allowed;
    };
    for (const Case& c :
         {Case{kReader, false, false}, Case{10003, true, true}, Case{10002, false, true}, Case{10005, false, true}}) {
        SCOPED_TRACE(c.viewer);
        auto page = openPost(kLongPost, c.viewer);
        ASSERT_TRUE(page);
        int64_t row = 0;
        auto replies = page->replyList();
        while (row < static_cast<int64_t>(replies.size()) &&
               (replies[static_cast<size_t>(row)]->userInfo.userId == c.viewer) != c.ownReply)
            ++row;
        ASSERT_LT(row, static_cast<int64_t>(replies.size()));
        auto reply = replies[static_cast<size_t>(row)];
        EXPECT_EQ(reply->isDel != 0, c.allowed);
        KQUtil::clearRecentToasts();
        size_t asked = sentParams("/posts/detail").size();
        page->postsReplyCellDelete(*replyCell(*page, row), reply);
        ASSERT_TRUE(kit::ProgressHUD::HUDForView(page->view()));
        ASSERT_TRUE(waitFor([&] { return !KQUtil::recentToasts().empty(); }));
        if (c.allowed) {
            EXPECT_EQ(KQUtil::recentToasts().back(), "删除成功");
            // Page one is asked again; a next page may follow it once the shorter list is laid out.
            ASSERT_TRUE(
                waitFor([&] { return sentParams("/posts/detail").size() > asked && !page->isRequestFirstPage(); }));
            EXPECT_TRUE(sentParams("/posts/detail")[asked].value("lastId", "").empty());
            settle();
            for (const auto& shown : page->replyList())
                EXPECT_NE(shown->postsReplyId, reply->postsReplyId);
        } else {
            EXPECT_EQ(KQUtil::recentToasts().back(), "不能删除别人的内容");
            settle();
            EXPECT_EQ(sentParams("/posts/detail").size(), asked);
            EXPECT_EQ(page->replyList()[static_cast<size_t>(row)], reply);
        }
        nav_->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(PostDetailTest, PostDeletionTellsTheDelegateAndPopsOrShowsTheRefusal)
{
    struct Listener : XQPostsDetailViewControllerDelegate {
        std::vector<int64_t> deleted;
        void postsDetailViewControllerDeletePostsSuccess(const std::shared_ptr<ATPostsModel>& post) override
        {
            deleted.push_back(post ? post->postsId : -1);
        }
    };
    auto listener = std::make_shared<Listener>();

    // Not the author: refused, the message shows, the page stays.
    auto page = openPost(kBarePost, 10003);
    ASSERT_TRUE(page);
    page->setDelegate(listener);
    KQUtil::clearRecentToasts();
    page->deleteTrendsType(3, kBarePost);
    ASSERT_TRUE(waitFor([&] { return !KQUtil::recentToasts().empty(); }));
    settle();
    EXPECT_EQ(KQUtil::recentToasts().back(), "不能删除别人的内容");
    EXPECT_EQ(nav_->topViewController(), page);
    EXPECT_TRUE(listener->deleted.empty());
    nav_->popToRootViewControllerAnimated(false);
    settle();

    // The author: the delegate hears of it and the page pops.
    page = openPost(kBarePost, 10004);
    ASSERT_TRUE(page);
    page->setDelegate(listener);
    page->deleteTrendsType(3, kBarePost);
    ASSERT_TRUE(waitFor([&] { return !listener->deleted.empty(); }));
    settle();
    EXPECT_EQ(listener->deleted, std::vector<int64_t>{kBarePost});
    EXPECT_NE(nav_->topViewController(), page);

    // Without a delegate the page still pops.
    page = openPost(kSmallPost, 10003);
    ASSERT_TRUE(page);
    page->deleteTrendsType(3, kSmallPost);
    ASSERT_TRUE(waitFor([&] { return nav_->topViewController() != page; }));
}

TEST_F(PostDetailTest, AMembersTopicListIsThePagesDelegateAndDropsADeletedPost)
{
    sandbox(10003);
    ScreenRouter::shared().resetForTesting();
    XQPostsDetailViewController::registerScreens();
    auto list = XQMyTopicViewController::init(10003, XQMyTopicType::participate);
    push(list);
    list->setTopViewController(list);
    ASSERT_TRUE(waitFor([&] { return list->currentPage() >= 1 && !list->isRequestFirstPage(); }));
    settle();
    auto& rows = list->dataSource()->modelArray();
    ASSERT_FALSE(rows.empty());
    auto first = rows.front().as<ATPostsModel>();
    ASSERT_TRUE(first);
    size_t before = rows.size();
    list->didSelectRowAtIndexPath(*list->tableView(), kit::IndexPath::forRow(0, 0));
    settle();
    auto page = std::dynamic_pointer_cast<XQPostsDetailViewController>(nav_->topViewController());
    ASSERT_TRUE(page);
    ASSERT_EQ(page->delegate().lock(), std::dynamic_pointer_cast<XQPostsDetailViewControllerDelegate>(list));
    page->delegate().lock()->postsDetailViewControllerDeletePostsSuccess(first);
    EXPECT_EQ(rows.size(), before - 1);
    ScreenRouter::shared().resetForTesting();
}

TEST_F(PostDetailTest, AReportMadeAnywhereShowsItsToastOnThePage)
{
    auto page = openPost(kBarePost);
    ASSERT_TRUE(page);
    KQUtil::clearRecentToasts();
    kit::NotificationCenter::defaultCenter().post("reportOK");
    ASSERT_FALSE(KQUtil::recentToasts().empty());
    EXPECT_EQ(KQUtil::recentToasts().back(), "举报成功");
}

// --- Taps, events and the screens they open ----------------------------------------------------------------

// The post row's taps, by finger on the page: the topic line, a goods button and a mention push
// their screens with the tapped item, each after its event; a picture presents the browser over all
// the post's pictures at its own index; Moments and Weibo share the post straight to their app, the
// share button opens the sheet with its report row, all three with the same post and title.
TEST_F(PostDetailTest, PostRowTapsOpenTheirScreensAndShareThePost)
{
    sandbox(kReader);
    installTrendShareService();
    AppDelegate::setShared(std::make_shared<kiv_test::NavigationHostDelegate>(nav_));
    std::vector<std::pair<std::string, kit::Json>> opened;
    for (const char* name : {"XQPostsWarpViewController", "XQGoodsDetailFrameViewController", "XQMyPageViewController"})
        ScreenRouter::shared().registerScreen(name, [&opened, name](const kit::Json& parameters) {
            opened.emplace_back(name, parameters);
            return kit::create<kit::ViewController>();
        });
    ScreenRouter::shared().registerScreen("VQBPhotoBrowser", [](const kit::Json& parameters) {
        return std::static_pointer_cast<kit::ViewController>(VQBPhotoBrowser::makeFromParameters(parameters));
    });
    auto page = openPost(kRichPost);
    ASSERT_TRUE(page);
    auto model = page->postsModel();
    ASSERT_EQ(model->images.size(), 8u);
    ASSERT_EQ(model->goods.size(), 6u);
    ASSERT_FALSE(model->atUserIds.empty());
    ASSERT_TRUE(shownPostCell(*page));
    const std::string title = "分享 「" + model->forum.title + "」 下的帖子";

    struct Case {
        const char* name;
        std::function<bool()> tap;
        kiv_test::Event event;
        const char* opens; // the pushed screen, nullptr: none
        const char* key;   // one of its parameters and the value it must carry
        int64_t value;
    };
    const std::vector<Case> pushes = {
        {"topic line",
         [&] { return tapInPage(*page, shownPostCell(*page)->topicLabel()); },
         {"postDetail", R"({"version_2":"title"})"},
         "XQPostsWarpViewController",
         "forumId",
         model->forum.forumId},
        {"second goods button",
         [&] { return tapInPage(*page, shownPostCell(*page)->goodsGroupView()->goodsButtonArray().at(1)); },
         {"goodsDetail", R"({"version_2":"goods"})"},
         "XQGoodsDetailFrameViewController",
         "goodsId",
         model->goods[1].goodsId},
        // The text starts with the first mention's "@name".
        {"mention",
         [&] {
             return tapInPage(*page, shownPostCell(*page)->contentLabel(), kit::Point{8, 10});
         },
         {"goodsDetail", R"({"version_2":"avatar"})"},
         "XQMyPageViewController",
         "userId",
         model->atUserIds[0].userId},
    };
    for (const auto& c : pushes) {
        SCOPED_TRACE(c.name);
        opened.clear();
        const size_t before = events().size();
        ASSERT_TRUE(c.tap());
        EXPECT_EQ(pageEventsSince(before), std::vector<kiv_test::Event>{c.event});
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].first, c.opens);
        EXPECT_EQ(opened[0].second.value(c.key, int64_t{-1}), c.value);
        EXPECT_NE(nav_->topViewController(), page);
        nav_->popToViewController(page, false);
        settle();
    }

    // The sixth picture (the last one laid out) opens the browser on its page over all eight.
    const size_t beforePicture = events().size();
    ASSERT_TRUE(tapInPage(*page, shownPostCell(*page)->imageViewArray()[5]));
    // Presented by the visible screen, which hands it to its navigation controller.
    auto browser = std::dynamic_pointer_cast<VQBPhotoBrowser>(
        page->presentedViewController() ? page->presentedViewController() : nav_->presentedViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->numberOfPhotos(), 8u);
    EXPECT_EQ(browser->currentPageIndex(), 5u);
    EXPECT_TRUE(browser->displayCounterLabel);
    EXPECT_FALSE(browser->displayArrowButton);
    EXPECT_FALSE(browser->displayDoneButton);
    EXPECT_TRUE(pageEventsSince(beforePicture).empty());
    browser->dismissViewController(false);
    settle();

    struct Share {
        const char* name;
        std::function<void()> tap;
        kiv_test::Event event;
        const char* sdk; // the app it goes straight to; nullptr: the sheet opens
        const char* target;
    };
    auto bar = [&] { return shownPostCell(*page)->favAndShareContainerView(); };
    auto share = XQShareViewController::sharedInstance();
    const std::vector<Share> shares = {
        {"Moments",
         [&] { bar()->wechatMomentTaped(); },
         {"postDetail", R"({"version_2":"wechatMoment"})"},
         "wechat",
         "timeline"},
        {"Weibo", [&] { bar()->weiboTaped(); }, {"goodsDetail", R"({"version_2":"weibo"})"}, "weibo", "weibo"},
        {"share button",
         [&] { EXPECT_TRUE(tapInPage(*page, bar()->moreButton())); },
         {"goodsDetail", R"({"version_2":"share"})"},
         nullptr,
         nullptr},
    };
    for (const auto& c : shares) {
        SCOPED_TRACE(c.name);
        share->setShowReport(false);
        const size_t before = events().size();
        const size_t sent = kit::WeChatSDK::shared().outbox().requests().size();
        c.tap();
        settle();
        EXPECT_EQ(pageEventsSince(before), std::vector<kiv_test::Event>{c.event});
        EXPECT_EQ(share->shareType(), XQShareType::post);
        EXPECT_EQ(share->title(), title);
        EXPECT_NE(share->getShareUrl().find(std::to_string(kRichPost)), std::string::npos) << share->getShareUrl();
        auto requests = kit::WeChatSDK::shared().outbox().requests();
        if (c.sdk) {
            ASSERT_EQ(requests.size(), sent + 1);
            EXPECT_EQ(requests.back().value("sdk", ""), c.sdk);
            EXPECT_EQ(requests.back().value("target", ""), c.target);
            EXPECT_FALSE(share->isAppear());
        } else {
            EXPECT_EQ(requests.size(), sent);
            EXPECT_TRUE(share->isAppear());
            EXPECT_TRUE(share->showReport());
            share->hideShare();
            settle();
        }
    }
    EXPECT_EQ(nav_->topViewController(), page);
    ScreenRouter::shared().resetForTesting();
}

// The page's own events, each before the screen it opens or the way it leaves: back and the author
// bar's home button, the avatars of a reply, a liker and the author, the heart, the likers row.
TEST_F(PostDetailTest, PageEventsComeWithTheirPushesAndPops)
{
    sandbox(kReader);
    XQFansListViewController::registerScreens();
    std::vector<kit::Json> members;
    ScreenRouter::shared().registerScreen("XQMyPageViewController", [&members](const kit::Json& parameters) {
        members.push_back(parameters);
        return kit::create<kit::ViewController>();
    });
    // Under a screen of its own, so that back and home lead to different places.
    auto middle = kit::create<kit::ViewController>();
    push(middle);
    auto page = openPost(kLongPost);
    ASSERT_TRUE(page);
    auto firstReply = page->replyList().at(0);
    const int64_t firstLiker = page->favUsersList().at(0).userId;

    enum class Lands { stays, member, likers, back, home };
    struct Case {
        const char* name;
        std::function<bool()> act;
        kiv_test::Event event;
        Lands lands;
        int64_t member; // the member page's "userId"
    };
    auto likersCell = [&] {
        return std::dynamic_pointer_cast<XQFavUsersCell>(
            page->tableView()->cellForRowAtIndexPath(kit::IndexPath::forRow(0, 1)));
    };
    const std::vector<Case> cases = {
        {"a reply's avatar",
         [&] {
             page->tableView()->scrollToRowAtIndexPath(kit::IndexPath::forRow(0, 3), kit::TableViewScrollPosition::top,
                                                       false);
             settle();
             auto cell = std::dynamic_pointer_cast<XQPostsReplyCell>(
                 page->tableView()->cellForRowAtIndexPath(kit::IndexPath::forRow(0, 3)));
             return cell && tapInPage(*page, cell->headerImageView());
         },
         {"goodsDetail", R"({"version_2":"avatar"})"},
         Lands::member,
         firstReply->userInfo.userId},
        {"a liker's avatar",
         [&] {
             page->tableView()->scrollToRowAtIndexPath(kit::IndexPath::forRow(0, 1), kit::TableViewScrollPosition::top,
                                                       false);
             settle();
             auto cell = likersCell();
             return cell && tapInPage(*page, cell->userIconArray()[0]);
         },
         {"goodsDetail", R"({"version_2":"avatar"})"},
         Lands::member,
         firstLiker},
        {"the author's avatar",
         [&] { return kiv_test::tapView(page->headerView()->headerImageView()); },
         {"goodsDetail", R"({"version_2":"avatar"})"},
         Lands::member,
         page->postsModel()->userInfo.userId},
        {"the heart",
         [&] {
             auto cell = shownPostCell(*page);
             return cell && tapInPage(*page, cell->favAndShareContainerView()->favButton());
         },
         {"goodsDetail", R"({"version_2":"favor"})"},
         Lands::stays,
         0},
        {"the likers row",
         [&] {
             page->tableView()->scrollToRowAtIndexPath(kit::IndexPath::forRow(0, 1), kit::TableViewScrollPosition::top,
                                                       false);
             settle();
             page->tableView()->userSelectRowAtIndexPath(kit::IndexPath::forRow(0, 1));
             return true;
         },
         {"goodsDetail", R"({"version_2":"favorList"})"},
         Lands::likers,
         0},
        // The bar's back arrow, uncovered by the author bar beside it; it pops without a record.
        {"back", [&] { return kiv_test::tapView(kiv_test::backItemView(nav_)); }, {}, Lands::back, 0},
        {"home",
         [&] {
             page->headerView()->backToHomeTaped();
             return true;
         },
         {"postDetail", R"({"version_2":"homepage"})"},
         Lands::home,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (nav_->topViewController() != page) {
            nav_->popToRootViewControllerAnimated(false);
            settle();
            push(middle);
            page = openPost(kLongPost);
            ASSERT_TRUE(page);
        }
        members.clear();
        const size_t before = events().size();
        ASSERT_TRUE(c.act());
        settle();
        EXPECT_EQ(pageEventsSince(before),
                  c.event.name.empty() ? std::vector<kiv_test::Event>{} : std::vector<kiv_test::Event>{c.event});
        auto top = nav_->topViewController();
        switch (c.lands) {
        case Lands::stays: EXPECT_EQ(top, page); break;
        case Lands::member:
            ASSERT_EQ(members.size(), 1u);
            EXPECT_EQ(members[0].value("userId", int64_t{-1}), c.member);
            // The member record travels along, so the member page opens titled at once.
            ASSERT_TRUE(members[0].contains("userInfo") && members[0]["userInfo"].is_object());
            EXPECT_EQ(members[0]["userInfo"].value("userId", int64_t{-1}), c.member);
            EXPECT_NE(top, page);
            break;
        case Lands::likers: {
            auto likers = std::dynamic_pointer_cast<XQFansListViewController>(top);
            ASSERT_TRUE(likers);
            EXPECT_EQ(likers->type(), 4u);
            EXPECT_EQ(likers->userId(), kLongPost);
            break;
        }
        case Lands::back: EXPECT_EQ(top, middle); break;
        case Lands::home: EXPECT_EQ(top, root_); break;
        }
        if (top != page && (c.lands == Lands::member || c.lands == Lands::likers)) {
            nav_->popToViewController(page, false);
            settle();
        }
    }
    // The heart's like reached the server.
    EXPECT_TRUE(waitFor([&] { return sentParams("/posts/fav").size() == 1; }));
    settle();
    ScreenRouter::shared().resetForTesting();
}

// The likers row opens "喜欢TA的": the post's likers paged from the likers endpoint as post likers
// ("type" 1), the next page asked by a drag past the end, a member row opening that member's page.
TEST_F(PostDetailTest, TheLikersRowOpensTheLikersPagedByDrags)
{
    XQFansListViewController::registerScreens();
    auto page = openPost(kLongPost);
    ASSERT_TRUE(page);
    // 25 likers: more than one page of 20.
    sandbox_->server().store().update("postsDetail", [](kit::Json& d) {
        for (auto& post : d["posts"])
            if (post.value("postsId", int64_t{0}) == kLongPost) {
                post["favUsers"] = kit::Json::array();
                for (int64_t id = 10101; id <= 10120; ++id)
                    post["favUsers"].push_back(id);
                for (int64_t id = 10201; id <= 10205; ++id)
                    post["favUsers"].push_back(id);
            }
    });
    page->didSelectRowAtIndexPath(*page->tableView(), kit::IndexPath::forRow(0, 1));
    settle();
    auto likers = std::dynamic_pointer_cast<XQFansListViewController>(nav_->topViewController());
    ASSERT_TRUE(likers);
    EXPECT_EQ(likers->title(), "喜欢TA的");
    ASSERT_TRUE(
        waitFor([&] { return likers->dataSource()->modelArray().size() == 20 && !likers->isRequestFirstPage(); }));
    settle();
    auto first = sentParams("/trend/favList");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].value("trendId", ""), std::to_string(kLongPost));
    EXPECT_EQ(first[0].value("type", ""), "1");
    auto row = std::dynamic_pointer_cast<XQFansListCell>(
        likers->cellForRowAtIndexPath(*likers->tableView(), kit::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->userNameLabel()->text().empty());

    auto table = likers->tableView();
    table->beginDragging();
    table->dragWithTranslation(
        {0, -(table->contentSize().height - table->contentOffset().y - table->bounds().height() + 80)});
    table->endDragging({0, 0});
    ASSERT_TRUE(waitFor([&] { return likers->dataSource()->modelArray().size() == 25; }));
    settle();
    auto sent = sentParams("/trend/favList");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_FALSE(sent[1].value("lastId", "").empty());

    auto member = likers->dataSource()->modelArray()[3].as<ATUsersStatusModel>();
    ASSERT_TRUE(member);
    std::vector<kit::Json> opened;
    ScreenRouter::shared().registerScreen("XQMyPageViewController", [&](const kit::Json& parameters) {
        opened.push_back(parameters);
        return kit::create<kit::ViewController>();
    });
    likers->didSelectRowAtIndexPath(*table, kit::IndexPath::forRow(3, 0));
    settle();
    ScreenRouter::shared().resetForTesting();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].value("userId", 0), member->userInfo.userId);
    EXPECT_NE(nav_->topViewController(), likers);
}

// --- The reply row on its own ------------------------------------------------------------------------------

TEST_F(PostDetailTest, ReplyCellCountsGridSheetAndBlacklist)
{
    for (auto [light, text] :
         std::vector<std::pair<int32_t, std::string>>{{0, ""}, {999, "999"}, {1000, "999+"}, {5000, "999+"}})
        EXPECT_EQ(XQPostsReplyCell::lightText(light), text) << light;

    sandbox(kReader);
    struct Owner : XQPostsReplyCellDelegate {
        bool owner = false;
        bool isOwner() override { return owner; }
    };
    auto host = std::make_shared<Owner>();
    auto cell = XQPostsReplyCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "XQPostsReplyCell");
    cell->setDelegate(host);

    // Lighting at 999 shows "999+".
    auto lit = std::make_shared<ATPostsReplyModel>();
    lit->light = 999;
    cell->fillModel(lit);
    cell->replyClickLighten();
    EXPECT_EQ(cell->lightNumLabel()->text(), "999+");

    // The grid holds the first six pictures; its height follows the count at every width.
    for (double w : {320.0, 375.0, 414.0}) {
        double s = (w - 77) / 3;
        std::vector<double> heights = {0, 2 * s + 5, s, s, 2 * s + 5, 2 * s + 5, 2 * s + 5, 2 * s + 5};
        for (size_t n = 0; n < heights.size(); ++n)
            EXPECT_DOUBLE_EQ(XQPostsReplyCell::gridHeight(n, w), heights[n]) << w << " " << n;
    }
    auto pictures = std::make_shared<ATPostsReplyModel>();
    for (int i = 0; i < 8; ++i)
        pictures->images.push_back(picture("r" + std::to_string(i), 750, 500));
    cell->fillModel(pictures);
    EXPECT_EQ(cell->imageContainerView()->subviews().size(), 6u);
    EXPECT_EQ(cell->replyImageViewArray().size(), 6u);

    // The sheet's entries: delete with isDel, blacklist for the post's owner on another's reply.
    struct Case {
        int32_t isDel;
        bool owner;
        int32_t author;
        bool del;
        bool restrict;
    };
    for (Case c : {Case{0, false, 10002, false, false}, Case{1, false, 10002, true, false},
                   Case{1, true, 10002, true, true}, Case{1, true, static_cast<int32_t>(kReader), true, false}}) {
        auto reply = std::make_shared<ATPostsReplyModel>();
        reply->postsReplyId = 1;
        reply->isDel = c.isDel;
        reply->userInfo.userId = c.author;
        host->owner = c.owner;
        cell->fillModel(reply);
        cell->replyClickMore();
        settle();
        auto sheet = cell->actionSheetView();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->showDelButton, c.del) << c.isDel << c.owner << c.author;
        EXPECT_EQ(sheet->showRestrictButton, c.restrict) << c.isDel << c.owner << c.author;
        if (c.restrict) {
            EXPECT_EQ(sheet->restrictUserId, c.author);
        }
        sheet->hideActionSheet();
        settle();
    }

    // The blacklist asks first; "拉黑Ta" sends it and shows the server's answer.
    KQUtil::clearRecentToasts();
    cell->restrictUser(10002);
    ASSERT_TRUE(cell->alert());
    settle();
    EXPECT_EQ(cell->alert()->titleLabel()->text(), "加入黑名单");
    cell->alert()->rightButtonTaped();
    ASSERT_TRUE(waitFor([&] { return !KQUtil::recentToasts().empty(); }));
    auto sent = sentParams("/users/addRestriction");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].value("userId", ""), "10002");
    settle();
}

// A prefix in link markup stays parsed; mentions are names, each linking its own span, also when the
// prefix names the same member.
TEST_F(PostDetailTest, ReplyCellTextReadsPrefixMentionsThenContent)
{
    auto cell = XQPostsReplyCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "XQPostsReplyCell");
    auto reply = std::make_shared<ATPostsReplyModel>();
    reply->prefix = "回复 <a href=\"kiv://user/7\">@阿杰</a>：";
    ATUsersModel a, b;
    a.userId = 7;
    a.userName = "阿杰";
    b.userId = 8;
    b.userName = "<a href=\"x\">小鹿</a>";
    reply->atUserIds = {a, b};
    reply->content = "同款";
    cell->fillModelForHeight(reply);
    auto text = cell->contentLabel()->attributedText();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(), "回复 @阿杰：@阿杰 @<a href=\"x\">小鹿</a> 同款");
    const auto& links = cell->contentLabel()->links();
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].value, "7");
    EXPECT_EQ(links[0].range.location, 7u); // the mention, not the prefix's "@阿杰"
    EXPECT_EQ(links[1].value, "8");
}

// --- The post row on its own -------------------------------------------------------------------------------

TEST_F(PostDetailTest, ContentCellHeightsAreTheSumsOfTheirPartsAtEveryWidth)
{
    auto saved = XQMarginManager::sharedInstance();
    kiv_test::forEachScreenWidth([&](double w) {
        double side = w - 30;
        auto cell = XQPostsContentCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "m");
        auto textOnly = post("夏天到了，白鞋清洁全攻略", 0, 0);
        cell->fillModelForHeight(textOnly);
        double text = cell->contentLabel()->sizeThatFits({side, 0}).height;
        ASSERT_GT(text, 0);
        double base = cell->cellHeight();
        EXPECT_NEAR(base, 15 + 20 + 12 + std::ceil(text) + 50 + 0.5, 0.01);
        for (int i = 0; i < XQPostsContentCell::kMaxPictures; ++i)
            EXPECT_TRUE(cell->imageViewArray()[static_cast<size_t>(i)]->isHidden());

        struct Case {
            size_t pictures;
            size_t goods;
        };
        for (Case c : {Case{2, 0}, Case{5, 0}, Case{8, 0}, Case{0, 1}, Case{0, 3}, Case{2, 6}}) {
            cell->fillModelForHeight(post("夏天到了，白鞋清洁全攻略", c.pictures, c.goods));
            double expected = base;
            for (size_t i = 0; i < std::min<size_t>(c.pictures, 6); ++i)
                expected += 10 + (i % 2 ? side * 1440 / 1080 : side * 500 / 750);
            if (c.goods > 0)
                expected += 15 + 60 * std::ceil(static_cast<double>(c.goods) / 2);
            EXPECT_NEAR(cell->cellHeight(), expected, 0.01) << c.pictures << " " << c.goods;
            size_t shown = 0;
            for (const auto& view : cell->imageViewArray())
                shown += view->isHidden() ? 0 : 1;
            EXPECT_EQ(shown, std::min<size_t>(c.pictures, 6));
            EXPECT_EQ(cell->goodsGroupView()->isHidden(), c.goods == 0);
            if (c.pictures > 0) {
                EXPECT_EQ(cell->lastOneImageView(), cell->imageViewArray()[std::min<size_t>(c.pictures, 6) - 1]);
            }
        }
        // A picture of unknown width shows square.
        ATImageModel unknown;
        EXPECT_EQ(XQPostsContentCell::pictureHeight(unknown, side), side);
    });

    // Measuring lays a tagged picture out at the same height without placing its tags; showing
    // places them.
    auto tagged = post("夏天到了，白鞋清洁全攻略", 1, 0);
    tagged->images[0].tagList = {tag("AJ1", 0.3, 0.4, 0), tag("清洁剂", 0.6, 0.7, 1)};
    auto measuring = XQPostsContentCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "m");
    measuring->fillModelForHeight(tagged);
    EXPECT_TRUE(measuring->imageViewArray()[0]->shownTagLabels().empty());
    auto shown = XQPostsContentCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "s");
    shown->fillModel(tagged);
    EXPECT_EQ(shown->imageViewArray()[0]->shownTagLabels().size(), 2u);
    EXPECT_DOUBLE_EQ(shown->cellHeight(), measuring->cellHeight());
    XQMarginManager::sharedInstance() = saved;
}

TEST_F(PostDetailTest, ContentCellMentionsAreNamesTopicLineAndHeart)
{
    auto cell = XQPostsContentCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "c");
    auto model = post("正文", 0, 0);
    ATUsersModel a, b, c;
    a.userId = 1;
    a.userName = "阿杰";
    b.userId = 2;
    b.userName = "阿杰"; // the same name twice
    c.userId = 3;
    c.userName = "<a color=\"#ff0000\">红</a>";
    model->atUserIds = {a, b, c};
    model->fav = 0;
    cell->fillModel(model);
    EXPECT_EQ(cell->contentLabel()->attributedText()->string(), "@阿杰 @阿杰 @<a color=\"#ff0000\">红</a> 正文");
    const auto& links = cell->contentLabel()->links();
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[0].range.location, 0u);
    EXPECT_EQ(links[1].range.location, 4u);
    EXPECT_EQ(links[1].value, "2");
    EXPECT_EQ(links[2].value, "3");
    EXPECT_EQ(cell->topicLabel()->attributedText()->string(), "来自话题 [球鞋清洁保养]");
    EXPECT_EQ(XQPostsContentCell::shareTitle(*model), "分享 「球鞋清洁保养」 下的帖子");

    // An unlike at 0 stays at 0.
    auto heart = cell->favAndShareContainerView()->favButton();
    heart->setSelected(false);
    cell->favAndShareContainerViewTapedFav(*heart);
    EXPECT_EQ(model->fav, 0);
    EXPECT_EQ(model->isFav, 0);
    heart->setSelected(true);
    cell->favAndShareContainerViewTapedFav(*heart);
    EXPECT_EQ(model->fav, 1);
    EXPECT_EQ(model->isFav, 1);
}

// --- Screens -----------------------------------------------------------------------------------------------

TEST_F(PostDetailTest, Screenshots)
{
    std::string dir = FORUM_SHOTS_DIR;
    auto shoot = [&](const std::shared_ptr<kit::Window>& window, const std::string& name) {
        std::string path = dir + "/" + name + ".png";
        EXPECT_TRUE(kit::testing::screenshot(window, path));
        EXPECT_EQ(kiv::test::placeholderPixels(path), 0) << name;
    };
    sandbox(kReader);
    kiv_test::forEachScreenWidth([&](double w) {
        std::string suffix = "-" + std::to_string(static_cast<int>(w));
        openHostWindow();

        auto page = XQPostsDetailViewController::initWithPostsId(kLongPost);
        push(page);
        ASSERT_TRUE(waitFor([&] { return page->postsModel() && page->replyList().size() >= 200; }));
        letPicturesArrive();
        shoot(window_, "post-detail" + suffix);

        page->tableView()->scrollToRowAtIndexPath(kit::IndexPath::forRow(0, 2), kit::TableViewScrollPosition::top,
                                                  false);
        letPicturesArrive();
        shoot(window_, "post-detail-replies" + suffix);
        auto cell = replyCell(*page, 1);
        cell->replyClickMore();
        settle();
        shoot(cell->actionSheetView()->shareWindow(), "reply-sheet" + suffix);
        cell->actionSheetView()->hideActionSheet();
        settle();

        XQFansListViewController::registerScreens();
        page->didSelectRowAtIndexPath(*page->tableView(), kit::IndexPath::forRow(0, 1));
        settle();
        auto likers = std::dynamic_pointer_cast<XQFansListViewController>(nav_->topViewController());
        ASSERT_TRUE(likers);
        ASSERT_TRUE(
            waitFor([&] { return !likers->dataSource()->modelArray().empty() && !likers->isRequestFirstPage(); }));
        letPicturesArrive();
        shoot(window_, "likers-list" + suffix);
        nav_->popToRootViewControllerAnimated(false);
        settle();
    });
}

} // namespace
