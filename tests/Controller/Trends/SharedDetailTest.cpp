#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Trends/TrendsFixture.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/PlaceholderPixels.h"

#include "Controller/ClockIn/ClockInFeature.h"
#include "Controller/ClockIn/XQClockInMainViewController.h"
#include "Controller/Goods/XQGoodsDetailFrameViewController.h"
#include "Controller/Me/XQMyPageViewController.h"
#include "shell/KivAppDelegate.h"
#include "Controller/Trends/XQTrendsBridgePostsViewController.h"
#include "Controller/Trends/XQTrendsDetailRootViewController.h"
#include "Util/VexorConstants.h"
#include "Util/XQMarginManager.h"
#include "View/Forum/XQForumMainTableViewCell.h"
#include "View/Trends/XQTrendsNewsDoubleListCell.h"
#include "api/clockIn/ATClockInModel.h"
#include "api/forum/ATForumModel.h"
#include "api/goods/ATGoodsModel.h"
#include "api/trend/ATTagModel.h"
#include "core/RZAutoCodingWarp.h"
#include "core/ScreenRouter.h"
#include "kit/net/HttpSession.h"
#include "kit/testing/Screenshot.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextView.h"

namespace trends_test {
namespace {

// Sample items: a trend with 230 replies by member 10001, a trend and a post without replies, a
// post by member 10003 with two replies.
constexpr int32_t kLongTrend = 2100;
constexpr int32_t kQuietTrend = 2201;
constexpr int32_t kQuietPost = 4201;
constexpr int32_t kRepliedPost = 4101;

std::shared_ptr<ATTrendCoterieModel> feedRow(int32_t type, int32_t id)
{
    auto row = std::make_shared<ATTrendCoterieModel>();
    row->type = type;
    if (XQTrendsBridgePostsViewController::isTrendKind(type))
        row->trends.trendId = id;
    else
        row->posts.postsId = id;
    return row;
}

class SharedDetailTest : public TrendsTest {
protected:
    // A page standing alone on the host stack, shown once its item's first page has been handled.
    std::shared_ptr<XQTrendsBridgePostsViewController> openPage(int32_t type, int32_t id, int64_t viewer = 10001)
    {
        sandbox(viewer);
        auto page = XQTrendsBridgePostsViewController::initWithCateModel(feedRow(type, id), false);
        push(page);
        waitLoaded(*page);
        return page;
    }

    // Until the page's detail request has ended and its item is the loaded one.
    void waitLoaded(XQTrendsBridgePostsViewController& page)
    {
        EXPECT_TRUE(waitFor([&] {
            bool loaded = page.isTrend() ? page.trendsModel() && page.trendsModel().get() != &page.item()->trends
                                         : page.postsModel() && page.postsModel().get() != &page.item()->posts;
            return loaded && !page.isRequestNextPage();
        }));
        settle();
    }

    void waitRecommendations(XQTrendsBridgePostsViewController& page)
    {
        EXPECT_TRUE(waitFor([&] { return !page.recomDoingRequest(); }));
        settle();
    }

    static int64_t rows(XQTrendsBridgePostsViewController& page, int64_t section)
    {
        return page.numberOfRowsInSection(*page.tableView(), section);
    }

    size_t detailRequests() { return sentParams("/trend/detail").size() + sentParams("/posts/detail").size(); }
};

// Trend codes 0, 1, 2, 6, 7 load "/trend/detail" by "trendId"; every other code "/posts/detail" by
// "postsId"; both 200 replies a page from an empty cursor. The composer follows the item's kind.
TEST_F(SharedDetailTest, RowCodesPickTheEndpointParametersAndComposer)
{
    sandbox();
    auto page = XQTrendsBridgePostsViewController::init();
    push(page);
    for (int32_t code = 0; code <= 8; ++code) {
        SCOPED_TRACE(code);
        bool trend = code < 3 || code == 6 || code == 7;
        std::string path = trend ? "/trend/detail" : "/posts/detail";
        size_t before = sentParams(path).size();
        page->setTrendModel(feedRow(code, trend ? kQuietTrend : kQuietPost));
        waitLoaded(*page);
        auto sent = sentParams(path);
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(sent.back().value(trend ? "trendId" : "postsId", ""),
                  std::to_string(trend ? kQuietTrend : kQuietPost));
        EXPECT_EQ(sent.back().value("limit", ""), "200");
        EXPECT_EQ(sent.back().value("lastId", ""), "");
        EXPECT_FALSE(sent.back().contains(trend ? "postsId" : "trendId"));
        EXPECT_EQ(page->type(), code);
        EXPECT_EQ(page->unionId(), trend ? kQuietTrend : kQuietPost);
        auto composer = page->replyController();
        EXPECT_EQ(composer->replyType(), trend ? KQPostReplyViewController::trend : KQPostReplyViewController::posts);
        EXPECT_EQ(trend ? composer->trendsId() : composer->postId(), trend ? kQuietTrend : kQuietPost);
    }
}

// Retargeting empties the earlier item's lists and the composer at once and scrolls to the top; a
// first page still in flight for the earlier item changes nothing, and the new item loads after it.
TEST_F(SharedDetailTest, RetargetResetsAndAStaleAnswerIsDropped)
{
    auto page = openPage(0, kLongTrend);
    ASSERT_EQ(page->dataSource()->modelArray().size(), 200u);
    ASSERT_FALSE(page->trendsHotReplyArray().empty());
    page->replyController()->inputTextView()->setText("写到一半");
    page->tableView()->setContentOffset({0, 900});

    size_t posts = sentParams("/posts/detail").size();
    page->setTrendModel(feedRow(0, kQuietTrend));  // its answer is still on the way ...
    page->setTrendModel(feedRow(5, kRepliedPost)); // ... when the page moves on
    EXPECT_TRUE(page->dataSource()->modelArray().empty());
    EXPECT_TRUE(page->trendsHotReplyArray().empty());
    EXPECT_TRUE(page->favUsersList().empty());
    EXPECT_TRUE(page->recommendArray().empty());
    EXPECT_EQ(page->recomPage(), 1);
    EXPECT_EQ(page->tableView()->contentOffset().y, -64);
    EXPECT_EQ(page->replyController()->inputTextView()->text(), "");

    waitLoaded(*page);
    EXPECT_EQ(sentParams("/posts/detail").size(), posts + 1);
    EXPECT_EQ(page->postsModel()->postsId, kRepliedPost);
    EXPECT_EQ(page->dataSource()->modelArray().size(), 2u);
    for (const auto& reply : page->dataSource()->modelArray()) {
        ASSERT_TRUE(reply.as<ATPostsReplyModel>());
        EXPECT_EQ(reply.as<ATPostsReplyModel>()->postsId, kRepliedPost);
    }
    EXPECT_TRUE(page->trendsHotReplyArray().empty());

    // A row without the object of its kind shows nothing and asks for nothing, and its composer is
    // aimed at nothing: no text or picture typed for the earlier item stays to be sent.
    page->replyController()->inputTextView()->setText("给上一条的回复");
    size_t sent = detailRequests();
    page->setTrendModel(feedRow(3, 0));
    settle();
    for (int64_t section = 0; section < 5; ++section)
        EXPECT_EQ(rows(*page, section), 0) << section;
    EXPECT_EQ(detailRequests(), sent);
    EXPECT_EQ(page->replyController()->inputTextView()->text(), "");
    EXPECT_TRUE(page->replyController()->view()->isHidden());
    // The next item with its object has its composer back.
    page->setTrendModel(feedRow(0, kQuietTrend));
    waitLoaded(*page);
    EXPECT_FALSE(page->replyController()->view()->isHidden());
    EXPECT_EQ(page->replyController()->trendsId(), kQuietTrend);
}

// Moving on while the earlier item's recommendations load: their loading footer goes with them,
// and the new item's replies show without it.
TEST_F(SharedDetailTest, ARetargetDropsTheEarlierItemsLoadingFooter)
{
    auto page = openPage(4, kQuietPost);
    waitRecommendations(*page);
    auto gate = std::make_shared<sandbox::Gate>();
    sandbox_->server().setFault("/posts/moreRecommend", sandbox::Fault{.gate = gate});
    page->requestNextPage();
    ASSERT_TRUE(page->recomDoingRequest());
    ASSERT_TRUE(page->tableView()->tableFooterView());
    page->setTrendModel(feedRow(5, kRepliedPost));
    waitLoaded(*page);
    EXPECT_GT(page->dataSource()->modelArray().size(), 0u);
    EXPECT_EQ(page->tableView()->tableFooterView(), nullptr);
    gate->open();
    sandbox_->server().clearFaults();
    settle();
    EXPECT_EQ(page->tableView()->tableFooterView(), nullptr);
}

// With no reply the recommendations are asked for at once; each answer moves `recomPage` on (an
// empty one too) while a refused or failed one changes neither the rows nor the page.
TEST_F(SharedDetailTest, RecommendationsComeAtOnceWithoutRepliesAndPageOnlyOnAnswers)
{
    auto page = openPage(4, kQuietPost);
    waitRecommendations(*page);
    auto asked = sentParams("/posts/moreRecommend");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].value("page", ""), "1");
    EXPECT_EQ(page->recomPage(), 2);
    size_t shown = page->recommendArray().size();
    ASSERT_GT(shown, 0u);
    EXPECT_EQ(rows(*page, 4), static_cast<int64_t>(shown));

    struct Case {
        sandbox::Fault::Kind fault;
        bool advances;
    };
    for (Case c : {Case{sandbox::Fault::Kind::http500, false}, Case{sandbox::Fault::Kind::drop, false},
                   Case{sandbox::Fault::Kind::http404, false}, Case{sandbox::Fault::Kind::none, true}}) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        sandbox_->server().setFault("/posts/moreRecommend", sandbox::Fault{c.fault});
        int32_t before = page->recomPage();
        auto kept = page->recommendArray();
        page->requestNextPage(); // as a drag past the end does
        waitRecommendations(*page);
        EXPECT_EQ(sentParams("/posts/moreRecommend").back().value("page", ""), std::to_string(before));
        EXPECT_EQ(page->recomPage(), c.advances ? before + 1 : before);
        if (!c.advances)
            EXPECT_EQ(page->recommendArray(), kept);
        else
            EXPECT_GE(page->recommendArray().size(), kept.size());
    }
    // Pages after the last one are empty and still count.
    sandbox_->server().setFault("/posts/moreRecommend", sandbox::Fault{});
    for (int i = 0; i < 40 && !page->recommendArray().empty(); ++i) {
        size_t before = page->recommendArray().size();
        page->requestNextPage();
        waitRecommendations(*page);
        if (page->recommendArray().size() == before)
            break;
    }
    int32_t before = page->recomPage();
    page->requestNextPage();
    waitRecommendations(*page);
    EXPECT_EQ(page->recomPage(), before + 1);
}

// Recommendations come only after the last reply page; one asked for an item the page has left is
// dropped.
TEST_F(SharedDetailTest, RecommendationsFollowTheLastReplyPageOfTheShownItem)
{
    auto page = openPage(0, kLongTrend);
    EXPECT_TRUE(sentParams("/trend/moreRecommend").empty());
    page->requestNextPage();
    EXPECT_TRUE(waitFor([&] { return page->dataSource()->modelArray().size() == 230 && !page->isRequestNextPage(); }));
    settle();
    EXPECT_TRUE(sentParams("/trend/moreRecommend").empty());
    page->requestNextPage();
    waitRecommendations(*page);
    ASSERT_EQ(sentParams("/trend/moreRecommend").size(), 1u);
    EXPECT_EQ(sentParams("/trend/moreRecommend")[0].value("trendId", ""), std::to_string(kLongTrend));
    EXPECT_FALSE(page->recommendArray().empty());

    page->requestNextPage();                      // in flight ...
    page->setTrendModel(feedRow(2, kQuietTrend)); // ... when the page moves on
    waitLoaded(*page);
    // The new item asks for its recommendations once its last reply page is in, a turn or more
    // later. The server records a request when it has answered it, so the earlier item's request,
    // answered late, may stand after the new item's in the record.
    auto askedForTheNewItem = [&] {
        std::vector<kit::Json> out;
        for (auto& sent : sentParams("/trend/moreRecommend"))
            if (sent.value("trendId", "") == std::to_string(kQuietTrend))
                out.push_back(std::move(sent));
        return out;
    };
    EXPECT_TRUE(waitFor([&] { return !askedForTheNewItem().empty(); }));
    waitRecommendations(*page);
    auto asked = askedForTheNewItem();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].value("page", ""), "1");
    // Only the new item's first page counts, whenever the earlier answer came.
    EXPECT_TRUE(waitFor([] { return kit::net::HttpSession::unfinishedTaskCount() == 0; }));
    settle();
    EXPECT_EQ(page->recomPage(), 2);
}

// Five sections: headers only over filled reply and recommendation sections; a short-video trend
// shows and measures with variant 3 under the swapped keys; a reply height below 1 is measured
// again; row taps answer a reply (logged in only) and open the likers list.
TEST_F(SharedDetailTest, TableSectionsHeightsAndTaps)
{
    auto page = openPage(0, kLongTrend);
    auto table = page->tableView();
    struct Header {
        int64_t section;
        double height;
        const char* title;
    };
    for (Header h : {Header{0, 0.01, nullptr}, Header{1, 0.01, nullptr}, Header{2, 33, "最热评论"},
                     Header{3, 33, "全部评论"}, Header{4, 0.01, nullptr}}) {
        SCOPED_TRACE(h.section);
        EXPECT_DOUBLE_EQ(page->heightForHeaderInSection(*table, h.section).value_or(-1), h.height);
        auto view = page->viewForHeaderInSection(*table, h.section);
        ASSERT_EQ(view != nullptr, h.title != nullptr);
        if (h.title) {
            auto label = std::dynamic_pointer_cast<kit::Label>(view->subviews().at(0));
            ASSERT_TRUE(label);
            EXPECT_EQ(label->text(), h.title);
        }
        EXPECT_DOUBLE_EQ(page->heightForFooterInSection(*table, h.section).value_or(-1), 0.01);
    }
    EXPECT_DOUBLE_EQ(page->heightForRowAtIndexPath(*table, kit::IndexPath::forRow(0, 1)).value_or(-1), 60);
    EXPECT_EQ(page->heightForRowAtIndexPath(*table, kit::IndexPath::forRow(900, 3)).value_or(-1), 0);

    struct Variant {
        int32_t trendId;
        const char* shownBy;
        const char* measuredUnder;
        uint64_t variant;
    };
    for (Variant v : {Variant{kLongTrend, "XQThrendsImageDetailCell", "XQThrendsVideoDetailCellForHeight", 1},
                      Variant{2005, "XQThrendsVideoDetailCell", "XQTrendsImageDetailCellForHeight", 3}}) {
        SCOPED_TRACE(v.trendId);
        if (page->unionId() != v.trendId) {
            page->setTrendModel(feedRow(1, v.trendId));
            waitLoaded(*page);
        }
        EXPECT_GT(page->heightForRowAtIndexPath(*table, kit::IndexPath::forRow(0, 0)).value_or(0), 1);
        auto measuring = std::dynamic_pointer_cast<XQThrendsCell>(page->offscreenCells()[v.measuredUnder]);
        ASSERT_TRUE(measuring);
        EXPECT_EQ(measuring->type(), v.variant);
        auto shown = std::dynamic_pointer_cast<XQThrendsCell>(
            page->cellForRowAtIndexPath(*table, kit::IndexPath::forRow(0, 0)));
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->reuseIdentifier(), v.shownBy);
        EXPECT_EQ(shown->type(), v.variant);
    }

    page->setTrendModel(feedRow(3, kRepliedPost));
    waitLoaded(*page);
    auto reply = page->dataSource()->modelArray().at(0).as<ATPostsReplyModel>();
    ASSERT_TRUE(reply);
    auto at = kit::IndexPath::forRow(0, 3);
    reply->height = 1;
    EXPECT_DOUBLE_EQ(page->heightForRowAtIndexPath(*table, at).value_or(-1), 1);
    reply->height = 0.5;
    EXPECT_GT(page->heightForRowAtIndexPath(*table, at).value_or(-1), 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<XQPostsReplyCell>(page->cellForRowAtIndexPath(*table, at)));
    EXPECT_TRUE(std::dynamic_pointer_cast<XQPostsContentCell>(
        page->cellForRowAtIndexPath(*table, kit::IndexPath::forRow(0, 0))));
    EXPECT_GT(page->postsModel()->height, 1);

    auto composer = page->replyController();
    page->didSelectRowAtIndexPath(*table, at);
    EXPECT_EQ(composer->placeHolderLabel()->text(), "回复 " + reply->userInfo.userName + ":");
    EXPECT_EQ(composer->replyToId(), reply->postsReplyId);

    std::vector<kit::Json> opened;
    ScreenRouter::shared().registerScreen("XQFansListViewController", [&](const kit::Json& parameters) {
        opened.push_back(parameters);
        return kit::create<kit::ViewController>();
    });
    page->didSelectRowAtIndexPath(*table, kit::IndexPath::forRow(0, 1));
    settle();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].value("typeId", 0), 4);
    EXPECT_EQ(opened[0].value("userId", 0), kRepliedPost);
    ScreenRouter::shared().resetForTesting();
    nav_->popViewControllerAnimated(false);
    settle();

    // Nobody logged in: a reply's row does nothing.
    KQUserManager::sharedInstance().logout();
    composer->clearText();
    composer->setPlaceholderString("优质评论将会置顶展示");
    page->didSelectRowAtIndexPath(*table, kit::IndexPath::forRow(1, 3));
    EXPECT_EQ(composer->placeHolderLabel()->text(), "优质评论将会置顶展示");
}

// The author bar slides up by 44 over 0.25 s while the recommendations lead the table, and the
// composer hides; it comes back with the replies.
TEST_F(SharedDetailTest, HeaderRisesAtTheRecommendations)
{
    auto page = openPage(0, kLongTrend);
    page->requestNextPage();
    EXPECT_TRUE(waitFor([&] { return page->dataSource()->modelArray().size() == 230 && !page->isRequestNextPage(); }));
    page->requestNextPage();
    waitRecommendations(*page);
    ASSERT_GT(rows(*page, 4), 1);
    auto table = page->tableView();
    table->scrollToRowAtIndexPath(kit::IndexPath::forRow(1, 4), kit::TableViewScrollPosition::top, false);
    page->scrollViewDidScroll(*table);
    advance(0.25);
    settle();
    EXPECT_DOUBLE_EQ(page->headView()->frame().origin.y, -44);
    EXPECT_TRUE(page->replyController()->view()->isHidden());

    table->scrollToRowAtIndexPath(kit::IndexPath::forRow(0, 3), kit::TableViewScrollPosition::top, false);
    page->scrollViewDidScroll(*table);
    advance(0.25);
    settle();
    EXPECT_DOUBLE_EQ(page->headView()->frame().origin.y, 0);
    EXPECT_FALSE(page->replyController()->view()->isHidden());
}

// A page standing alone (`eq` -1) pushes on its own stack; a page in a slot on its host's.
TEST_F(SharedDetailTest, PushesGoByTheSlot)
{
    sandbox();
    registerFeatures(); // as the program does at launch: the member page is there
    auto host = kit::create<kit::ViewController>();
    push(host);
    for (int64_t eq : {-1, 0, 2}) {
        SCOPED_TRACE(eq);
        auto page = XQTrendsBridgePostsViewController::initWithCateModel(feedRow(0, kQuietTrend), false);
        page->setTopViewController(host);
        page->setEq(eq);
        auto own = kit::NavigationController::makeWithRootViewController(page);
        own->view();
        page->view();
        size_t hostDepth = nav_->viewControllers().size();
        ATUsersModel member;
        member.userId = 10004;
        page->enterMyPage(member);
        settle();
        EXPECT_EQ(own->viewControllers().size(), eq < 0 ? 2u : 1u);
        EXPECT_EQ(nav_->viewControllers().size(), eq < 0 ? hostDepth : hostDepth + 1);
        auto pushed = eq < 0 ? own->viewControllers().back() : nav_->viewControllers().back();
        EXPECT_TRUE(std::dynamic_pointer_cast<XQMyPageViewController>(pushed));
        if (eq >= 0) {
            nav_->popViewControllerAnimated(false);
            settle();
        }
    }
}

// The composer's keyboard opens on entry when the standalone constructor's flag or the container's
// flag is set, on the first appearance only; each flag is cleared once used.
TEST_F(SharedDetailTest, TheKeyboardOpensOnceOnEntryWhenAsked)
{
    sandbox();
    struct Case {
        const char* what;
        bool whenEnter;   // the standalone constructor's flag
        bool byContainer; // `showKeyboard`, as the container sets it
        bool opens;
    };
    for (const Case& c : {Case{"standalone flag", true, false, true}, Case{"container flag", false, true, true},
                          Case{"no flag", false, false, false}}) {
        for (int32_t type : {0, 4}) {
            SCOPED_TRACE(std::string(c.what) + " / type " + std::to_string(type));
            auto page = XQTrendsBridgePostsViewController::initWithCateModel(
                feedRow(type, type == 0 ? kQuietTrend : kRepliedPost), c.whenEnter);
            EXPECT_EQ(page->showKeyboardWhenEnter(), c.whenEnter);
            EXPECT_FALSE(page->showKeyboard());
            page->setShowKeyboard(c.byContainer);
            push(page);
            EXPECT_EQ(page->replyController()->inputTextIsFirstResponder(), c.opens);
            EXPECT_FALSE(page->showKeyboard());
            EXPECT_FALSE(page->showKeyboardWhenEnter());
            waitLoaded(*page);

            ASSERT_NO_FATAL_FAILURE(expectReplyKeyboardStaysDownOnReturn(page));
        }
    }
}

// The viewer owns the item when its author's id equals the logged-in member's decimal id.
TEST_F(SharedDetailTest, OwnershipFollowsTheShownItemsAuthor)
{
    sandbox(0);
    struct Case {
        int32_t type;
        int64_t author;
        std::string viewer; // the user record's id text; empty: nobody logged in
        bool hasItem;
        bool owner;
    };
    for (const Case& c :
         {Case{0, 10001, "10001", true, true}, Case{0, 10002, "10001", true, false},
          Case{4, 10001, "10001", true, true}, Case{3, 10002, "10001", true, false}, Case{0, 10001, "", true, false},
          Case{0, 10001, "1000x", true, false}, Case{4, 0, "0", true, false}, Case{0, 10001, "10001", false, false},
          // Read exactly: no long number wraps into the author's id.
          Case{0, 10001, "4294977297", true, false}, Case{0, 10001, "18446744073709561617", true, false}}) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.author) + "/" + c.viewer);
        KQUserManager::sharedInstance().logout();
        if (!c.viewer.empty()) {
            ATUsersModel profile;
            profile.userName = "测试鞋友";
            KQUserManager::sharedInstance().saveUser(profile, "t");
            KQUserManager::sharedInstance().loginUser()->userId = c.viewer;
        }
        auto page = XQTrendsBridgePostsViewController::init();
        page->view();
        auto row = feedRow(c.type, c.hasItem ? 1 : 0);
        (c.type == 0 ? row->trends.userInfo : row->posts.userInfo).userId = static_cast<int32_t>(c.author);
        page->setTrendModel(row);
        EXPECT_EQ(page->isOwner(), c.owner);
    }
}

// A page whose next reply page or reload fails keeps the replies it shows.
TEST_F(SharedDetailTest, AFailedPageKeepsItsRows)
{
    auto page = openPage(0, kLongTrend);
    for (auto kind : {sandbox::Fault::Kind::drop, sandbox::Fault::Kind::truncated, sandbox::Fault::Kind::http500}) {
        SCOPED_TRACE(static_cast<int>(kind));
        sandbox_->server().setFault("/trend/detail", sandbox::Fault{kind});
        size_t sent = sentParams("/trend/detail").size();
        page->requestFirstPage();
        EXPECT_TRUE(waitFor([&] { return sentParams("/trend/detail").size() > sent && !page->isRequestNextPage(); }));
        settle();
        EXPECT_EQ(page->dataSource()->modelArray().size(), 200u);
        EXPECT_EQ(page->trendsModel()->trendId, kLongTrend);
        EXPECT_EQ(rows(*page, 0), 1);
    }
}

// Likes show at once in the likers row, one entry per member, and a refused one is taken back with
// the server's message.
TEST_F(SharedDetailTest, LikesShowAtOnceAndARefusalIsTakenBack)
{
    struct Case {
        int32_t type;
        int32_t id;
        const char* likePath;
        const char* event; // recorded with the value "favor" by a like
    };
    for (const Case& c :
         {Case{0, kLongTrend, "/trend/addFav", "trendsDetail"}, Case{3, kRepliedPost, "/posts/fav", "goodsDetail"}}) {
        SCOPED_TRACE(c.likePath);
        auto page = openPage(c.type, c.id, 10005);
        auto flip = [&](int32_t isFav) {
            if (page->isTrend()) {
                page->trendsModel()->isFav = isFav;
                page->trendsModel()->fav += isFav ? 1 : -1;
                page->fav(page->trendsModel());
            } else {
                page->postsModel()->isFav = isFav;
                page->postsModel()->fav += isFav ? 1 : -1;
                page->favPosts(page->postsModel());
            }
        };
        auto mine = [&] {
            return std::count_if(page->favUsersList().begin(), page->favUsersList().end(),
                                 [](const ATUsersModel& u) { return u.userId == 10005; });
        };
        const size_t eventsBefore = events().size();
        flip(1);
        auto recorded = events();
        EXPECT_EQ(
            std::vector<kiv_test::Event>(recorded.begin() + static_cast<std::ptrdiff_t>(eventsBefore), recorded.end()),
            (std::vector<kiv_test::Event>{{c.event, R"({"version_2":"favor"})"}}));
        EXPECT_EQ(mine(), 1);
        EXPECT_EQ(page->favUsersList().front().userId, 10005);
        EXPECT_EQ(rows(*page, 1), 1);
        ASSERT_TRUE(waitFor([&] { return sentParams(c.likePath).size() == 1; }));
        settle();

        flip(1); // a second like of the same member is not listed twice
        EXPECT_EQ(mine(), 1);
        sandbox_->server().setFault(c.likePath, sandbox::Fault{sandbox::Fault::Kind::http500});
        KQUtil::clearRecentToasts();
        flip(0);
        flip(1);
        int32_t isFav = page->isTrend() ? page->trendsModel()->isFav : page->postsModel()->isFav;
        EXPECT_EQ(isFav, 1);
        ASSERT_TRUE(
            waitFor([&] { return (page->isTrend() ? page->trendsModel()->isFav : page->postsModel()->isFav) == 0; }));
        settle();
        EXPECT_EQ(mine(), 0);
        EXPECT_FALSE(KQUtil::recentToasts().empty());
        sandbox_->server().setFault(c.likePath, sandbox::Fault{});
        nav_->popToRootViewControllerAnimated(false);
        settle();
        sandbox_.reset();
    }
}

// Deleting a reply: a refusal shows the server's message and keeps the reply; an accepted deletion
// shows its message and reloads the item from its first page.
TEST_F(SharedDetailTest, ReplyDeletionRefusedAndAccepted)
{
    struct Case {
        int64_t viewer;
        bool accepted;
    };
    for (Case c : {Case{10001, false}, Case{10003, true}}) {
        SCOPED_TRACE(c.viewer);
        auto page = openPage(3, kRepliedPost, c.viewer);
        ASSERT_EQ(page->dataSource()->modelArray().size(), 2u);
        auto reply = page->dataSource()->modelArray()[0].as<ATPostsReplyModel>();
        size_t loads = sentParams("/posts/detail").size();
        KQUtil::clearRecentToasts();
        page->deletePostsReply(reply);
        ASSERT_TRUE(waitFor([&] { return !KQUtil::recentToasts().empty(); }));
        EXPECT_FALSE(KQUtil::recentToasts().back().empty());
        if (c.accepted) {
            EXPECT_TRUE(
                waitFor([&] { return sentParams("/posts/detail").size() == loads + 1 && !page->isRequestNextPage(); }));
            settle();
            EXPECT_EQ(page->dataSource()->modelArray().size(), 1u);
        } else {
            settle();
            EXPECT_EQ(sentParams("/posts/detail").size(), loads);
            EXPECT_EQ(page->dataSource()->modelArray().size(), 2u);
        }
        nav_->popToRootViewControllerAnimated(false);
        settle();
        sandbox_.reset();
    }
}

// A published reply of the shown item is added as the last of all replies; one of another item is
// not; a report from anywhere is acknowledged.
TEST_F(SharedDetailTest, PublishedRepliesAppendAndReportsAreAcknowledged)
{
    auto page = openPage(3, kRepliedPost);
    auto reply = std::make_shared<ATPostsReplyModel>();
    reply->postsReplyId = 999001;
    reply->postsId = kRepliedPost;
    reply->content = "新回复";
    page->replyPostsFinished(reply);
    auto other = std::make_shared<ATPostsReplyModel>(*reply);
    other->postsId = kQuietPost;
    page->replyPostsFinished(other);
    settle();
    ASSERT_EQ(page->dataSource()->modelArray().size(), 3u);
    EXPECT_EQ(page->dataSource()->modelArray().back().as<ATPostsReplyModel>(), reply);

    KQUtil::clearRecentToasts();
    kit::NotificationCenter::defaultCenter().post("reportOK");
    ASSERT_FALSE(KQUtil::recentToasts().empty());
    EXPECT_EQ(KQUtil::recentToasts().back(), "举报成功");
}

// Section 4: a topic row shows the topic cell and is measured once into the topic's height; a pair
// of trends shows the two-card cell at the shared metric's height. A topic row opens its topic; a
// pair row leaves the taps to its cards.
TEST_F(SharedDetailTest, RecommendationRowsPickTheirCellsHeightsAndTaps)
{
    auto page = openPage(4, kQuietPost);
    waitRecommendations(*page);
    auto table = page->tableView();
    const auto& recommended = page->recommendArray();
    auto rowOf = [&](bool topic) -> int64_t {
        for (size_t i = 0; i < recommended.size(); ++i)
            if ((recommended[i]->type == 1) == topic)
                return static_cast<int64_t>(i);
        return -1;
    };
    const int64_t topicRow = rowOf(true);
    const int64_t pairRow = rowOf(false);
    ASSERT_GE(topicRow, 0);
    ASSERT_GE(pairRow, 0);
    EXPECT_DOUBLE_EQ(page->heightForHeaderInSection(*table, 4).value_or(-1), 33);
    auto header = page->viewForHeaderInSection(*table, 4);
    ASSERT_TRUE(header);
    auto title = std::dynamic_pointer_cast<kit::Label>(header->subviews().at(0));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "推荐");

    auto topicAt = kit::IndexPath::forRow(topicRow, 4);
    auto pairAt = kit::IndexPath::forRow(pairRow, 4);
    auto& topic = recommended[static_cast<size_t>(topicRow)]->forums;
    topic.height = 0;
    double measured = page->heightForRowAtIndexPath(*table, topicAt).value_or(-1);
    EXPECT_GT(measured, 1);
    EXPECT_DOUBLE_EQ(topic.height, measured);
    topic.height = 7; // kept once measured
    EXPECT_DOUBLE_EQ(page->heightForRowAtIndexPath(*table, topicAt).value_or(-1), 7);
    EXPECT_DOUBLE_EQ(page->heightForRowAtIndexPath(*table, pairAt).value_or(-1),
                     kMarginManager().recommendTrendsHeight);
    auto topicCell = page->cellForRowAtIndexPath(*table, topicAt);
    EXPECT_TRUE(std::dynamic_pointer_cast<XQForumMainTableViewCell>(topicCell));
    EXPECT_EQ(topicCell->reuseIdentifier(), XQTrendsBridgePostsViewController::recomForumCellIdentifier);
    auto pairCell = page->cellForRowAtIndexPath(*table, pairAt);
    EXPECT_TRUE(std::dynamic_pointer_cast<XQTrendsNewsDoubleListCell>(pairCell));
    EXPECT_EQ(pairCell->reuseIdentifier(), XQTrendsBridgePostsViewController::recomTrendsCellIdentifier);

    std::vector<kit::Json> opened;
    ScreenRouter::shared().registerScreen("XQPostsWarpViewController", [&](const kit::Json& parameters) {
        opened.push_back(parameters);
        return kit::create<kit::ViewController>();
    });
    page->didSelectRowAtIndexPath(*table, pairAt);
    settle();
    EXPECT_TRUE(opened.empty());
    page->didSelectRowAtIndexPath(*table, topicAt);
    settle();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].value("forumId", 0), topic.forumId);
    ScreenRouter::shared().resetForTesting();
}

// What the cells report opens its screen with the object they passed, after the event that goes
// with it; an absent clock-in opens nothing.
TEST_F(SharedDetailTest, ReportedTapsOpenTheirScreensAfterTheirEvents)
{
    auto page = openPage(3, kRepliedPost);
    std::vector<std::pair<std::string, kit::Json>> opened;
    for (const char* name :
         {"XQMyPageViewController", "XQPostsWarpViewController", "XQGoodsDetailFrameViewController",
          "XQTagImageListViewController", "XQClockInMainViewController", "XQTrendsDetailViewController"})
        ScreenRouter::shared().registerScreen(name, [&opened, name](const kit::Json& parameters) {
            opened.emplace_back(name, parameters);
            return kit::create<kit::ViewController>();
        });
    ATUsersModel member;
    member.userId = 10004;
    member.userName = "鞋友四";
    ATForumModel forum;
    forum.forumId = 4001;
    ATGoodsModel goods;
    goods.goodsId = 3003;
    goods.title = "Air Force 1 全白";
    ATTagModel tag;
    tag.tagId = 77;
    tag.tagName = "鞋标";
    ATClockInModel clockIn;
    clockIn.clockInId = 5001;
    clockIn.title = "早起打卡";
    ATClockInModel noClockIn;

    struct Case {
        const char* name;
        std::function<void()> report;
        const char* event; // the "goodsDetail" value; nullptr: none
        const char* screen;
        kit::Json parameters; // those the screen must get (it may get more)
    };
    const std::vector<Case> cases = {
        {"a reply's or liker's avatar",
         [&] { page->enterUserPage(member); },
         "avatar",
         "XQMyPageViewController",
         {{"userId", 10004}, {"userInfo", {{"userId", 10004}, {"userName", "鞋友四"}}}}},
        {"a trend author's avatar",
         [&] { page->enterMyPage(member); },
         "avatar",
         "XQMyPageViewController",
         {{"userId", 10004}}},
        {"the topic line", [&] { page->enterTopic(forum); }, "title", "XQPostsWarpViewController", {{"forumId", 4001}}},
        {"a linked goods item",
         [&] { page->enterGoodsDetail(goods); },
         "goods",
         "XQGoodsDetailFrameViewController",
         {{"goodsId", 3003}, {"title", "Air Force 1 全白"}, {"model", {{"goodsId", 3003}}}}},
        {"a picture tag",
         [&] { page->enterTagsPage(tag); },
         nullptr,
         "XQTagImageListViewController",
         {{"tagId", 77}, {"tagName", "鞋标"}, {"userId", 0}}},
        {"the clock-in line",
         [&] { page->enterClockInMainPage(clockIn); },
         nullptr,
         "XQClockInMainViewController",
         {{"clockInId", 5001}, {"clockInModel", {{"clockInId", 5001}, {"title", "早起打卡"}}}}},
        {"no clock-in", [&] { page->enterClockInMainPage(noClockIn); }, nullptr, nullptr, nullptr},
        {"a recommended trend card",
         [&] { page->showTrendsDetail(2005); },
         nullptr,
         "XQTrendsDetailViewController",
         {{"trendId", 2005}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        size_t before = events().size();
        c.report();
        settle();
        auto recorded = events();
        std::vector<kiv_test::Event> since(recorded.begin() + static_cast<std::ptrdiff_t>(before), recorded.end());
        std::vector<kiv_test::Event> expected;
        if (c.event)
            expected.push_back({"goodsDetail", kit::Json{{"version_2", c.event}}.dump()});
        EXPECT_EQ(since, expected);
        if (!c.screen) {
            EXPECT_TRUE(opened.empty());
            continue;
        }
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].first, c.screen);
        for (const auto& [key, value] : c.parameters.items()) {
            ASSERT_TRUE(opened[0].second.contains(key)) << key;
            if (value.is_object()) {
                for (const auto& [field, fieldValue] : value.items())
                    EXPECT_EQ(opened[0].second[key][field], fieldValue) << key << "." << field;
            } else {
                EXPECT_EQ(opened[0].second[key], value) << key;
            }
        }
        nav_->popViewControllerAnimated(false);
        settle();
    }
    ScreenRouter::shared().resetForTesting();
}

// The member, goods and clock-in pages the router makes keep what their openers passed and show it
// as their titles; parameters of the wrong type open the page for id 0 rather than failing.
TEST_F(SharedDetailTest, OpenedPagesKeepTheirArguments)
{
    auto page = openPage(3, kRepliedPost);
    XQMyPageViewController::registerScreens();
    XQGoodsDetailFrameViewController::registerScreens();
    ClockInFeature::registerFeature({});
    auto top = [&] { return nav_->topViewController(); };

    ATUsersModel member;
    member.userId = 10004;
    member.userName = "鞋友四";
    page->enterUserPage(member);
    settle();
    auto memberPage = std::dynamic_pointer_cast<XQMyPageViewController>(top());
    ASSERT_TRUE(memberPage);
    EXPECT_EQ(memberPage->userId(), 10004);
    ASSERT_TRUE(memberPage->userInfo());
    EXPECT_EQ(memberPage->userInfo()->userName, "鞋友四");
    nav_->popViewControllerAnimated(false);
    settle();

    ATGoodsModel goods;
    goods.goodsId = 3003;
    goods.title = "Air Force 1 全白";
    goods.cover = "http://127.0.0.1:9/cover.jpg";
    page->enterGoodsDetail(goods);
    settle();
    auto goodsPage = std::dynamic_pointer_cast<XQGoodsDetailFrameViewController>(top());
    ASSERT_TRUE(goodsPage);
    EXPECT_EQ(goodsPage->goodsId(), 3003);
    // The page shows the server's record of the goods once its detail is in.
    EXPECT_FALSE(goodsPage->headerView()->titleLabel()->text().empty());
    nav_->popViewControllerAnimated(false);
    settle();

    ATClockInModel clockIn;
    clockIn.clockInId = 5001;
    clockIn.title = "早起打卡";
    page->enterClockInMainPage(clockIn);
    settle();
    auto clockInPage = std::dynamic_pointer_cast<XQClockInMainViewController>(top());
    ASSERT_TRUE(clockInPage);
    EXPECT_EQ(clockInPage->clockInId(), 5001);
    nav_->popViewControllerAnimated(false);
    settle();

    struct ByName {
        const char* screen;
        kit::Json parameters;
        int64_t id;
        std::string title;
    };
    for (const ByName& c : {
             ByName{"XQMyPageViewController", {{"userId", 10002}}, 10002, "个人资料"},
             ByName{"XQMyPageViewController", {{"userId", "10003"}}, 10003, "个人资料"},
             ByName{"XQMyPageViewController", {{"userInfo", "not a record"}}, 0, "个人资料"},
             ByName{"XQGoodsDetailFrameViewController", {{"goodsId", 3001}, {"title", ""}}, 3001, ""},
             ByName{"XQGoodsDetailFrameViewController", {{"goodsId", 3002}, {"title", "限定"}}, 3002, "限定"},
             ByName{"XQGoodsDetailFrameViewController", {{"goodsId", nullptr}, {"title", nullptr}}, 0, ""},
             ByName{"XQClockInMainViewController", {{"clockInId", 12}}, 12, ""},
             ByName{"XQClockInMainViewController", {{"clockInId", "x"}}, 0, ""},
             ByName{"XQClockInMainViewController", kit::Json::array(), 0, ""},
         }) {
        SCOPED_TRACE(std::string(c.screen) + c.parameters.dump());
        auto screen = ScreenRouter::shared().make(c.screen, c.parameters);
        ASSERT_TRUE(screen);
        screen->view();
        auto g = std::dynamic_pointer_cast<XQGoodsDetailFrameViewController>(screen);
        // The goods page has no bar title: it keeps the opener's title in its record until the detail comes.
        EXPECT_EQ(g ? g->goodsModel().title : screen->title(), c.title);
        if (auto m = std::dynamic_pointer_cast<XQMyPageViewController>(screen))
            EXPECT_EQ(m->userId(), c.id);
        else if (g)
            EXPECT_EQ(g->goodsId(), c.id);
        else if (auto k = std::dynamic_pointer_cast<XQClockInMainViewController>(screen))
            EXPECT_EQ(k->clockInId(), c.id);
        else
            ADD_FAILURE() << "not the page of its name";
    }
    ScreenRouter::shared().resetForTesting();
}

// A light the server refuses is taken back with the server's message; one that gets no answer is
// taken back with only the request client's own message.
TEST_F(SharedDetailTest, ARefusedLightIsTakenBackWithTheServersMessage)
{
    auto page = openPage(0, kLongTrend, 10002);
    ASSERT_GE(page->dataSource()->modelArray().size(), 2u);
    struct Case {
        const char* name;
        bool refused; // else the answer is lost
    };
    size_t row = 0;
    for (const Case& c : {Case{"refused", true}, Case{"lost", false}}) {
        SCOPED_TRACE(c.name);
        if (c.refused)
            sandbox_->server().router().replace("POST", "/trend/light", sandbox::Access::login,
                                                [](sandbox::Context&) { return sandbox::Reply::fail(1500, "点亮太频繁"); });
        else
            sandbox_->server().setFault("/trend/light", sandbox::Fault{sandbox::Fault::Kind::drop});
        auto reply = page->dataSource()->modelArray()[row++].as<ATTrendReplyModel>();
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->isLight, 0);
        const int32_t light = reply->light;
        KQUtil::clearRecentToasts();
        // The row lights at once and hands the light to the page, as a tap on its button does.
        auto cell = XQTrendsReplyCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "lit");
        cell->setDelegate(std::weak_ptr<XQTrendsReplyCellDelegate>(page));
        cell->fillModel(reply);
        cell->replyClickLighten();
        EXPECT_EQ(reply->isLight, 1);
        ASSERT_TRUE(waitFor([&] { return sentParams("/trend/light").size() == row; }));
        ASSERT_TRUE(waitFor([] { return kit::net::HttpSession::unfinishedTaskCount() == 0; }));
        settle();
        EXPECT_EQ(reply->isLight, 0);
        EXPECT_EQ(reply->light, light);
        auto toasts = KQUtil::recentToasts();
        ASSERT_EQ(toasts.size(), 1u);
        if (c.refused)
            EXPECT_EQ(toasts[0], "点亮太频繁");
        sandbox_->server().clearFaults();
    }
}

// Lighting a reply sends the reply's own ids and, accepted, shows nothing (a refused light is taken
// back with the server's message: ARefusedLightIsTakenBackWithTheServersMessage). Deleting a trend
// reply records "deleteReply" unless the trend's author deletes it; a post reply records none.
TEST_F(SharedDetailTest, LightsAndReplyDeletionsReachTheirEndpointsAndEvents)
{
    struct Case {
        int32_t type;
        int32_t id;
        int64_t viewer;
        bool recordsDeletion;
    };
    // kLongTrend's author is member 10001, kRepliedPost's 10003.
    for (const Case& c : {Case{0, kLongTrend, 10001, false}, Case{0, kLongTrend, 10002, true},
                          Case{3, kRepliedPost, 10003, false}, Case{3, kRepliedPost, 10002, false}}) {
        SCOPED_TRACE(std::to_string(c.id) + "/" + std::to_string(c.viewer));
        auto page = openPage(c.type, c.id, c.viewer);
        ASSERT_FALSE(page->dataSource()->modelArray().empty());
        const bool trend = page->isTrend();
        const std::string lightPath = trend ? "/trend/light" : "/posts/light";
        const std::string deletePath = trend ? "/trend/delReply" : "/posts/delReply";
        std::string replyId;
        std::string itemId;

        KQUtil::clearRecentToasts();
        if (trend) {
            auto reply = page->dataSource()->modelArray()[0].as<ATTrendReplyModel>();
            ASSERT_TRUE(reply);
            replyId = std::to_string(reply->trendReplyId);
            itemId = std::to_string(reply->trendId);
            auto cell = XQTrendsReplyCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "lit");
            page->trendsReplyCellLighten(*cell, reply);
        } else {
            auto reply = page->dataSource()->modelArray()[0].as<ATPostsReplyModel>();
            ASSERT_TRUE(reply);
            replyId = std::to_string(reply->postsReplyId);
            itemId = std::to_string(reply->postsId);
            auto cell = XQPostsReplyCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "lit");
            page->postsReplyCellLighten(*cell, reply);
        }
        ASSERT_TRUE(waitFor([&] { return sentParams(lightPath).size() == 1; }));
        EXPECT_TRUE(waitFor([] { return kit::net::HttpSession::unfinishedTaskCount() == 0; }));
        settle();
        auto lit = sentParams(lightPath)[0];
        EXPECT_EQ(lit.value(trend ? "trendReplyId" : "postsReplyId", ""), replyId);
        EXPECT_EQ(lit.value(trend ? "trendId" : "postsId", ""), itemId);
        EXPECT_TRUE(KQUtil::recentToasts().empty());

        size_t before = events().size();
        if (trend)
            page->deleteReply(page->dataSource()->modelArray()[0].as<ATTrendReplyModel>());
        else
            page->deletePostsReply(page->dataSource()->modelArray()[0].as<ATPostsReplyModel>());
        ASSERT_TRUE(waitFor([&] { return sentParams(deletePath).size() == 1; }));
        auto removed = sentParams(deletePath)[0];
        EXPECT_EQ(removed.value(trend ? "trendReplyId" : "postsReplyId", ""), replyId);
        EXPECT_EQ(removed.value(trend ? "trendId" : "postsId", ""), itemId);
        auto recorded = events();
        std::vector<kiv_test::Event> since(recorded.begin() + static_cast<std::ptrdiff_t>(before), recorded.end());
        std::vector<kiv_test::Event> expected;
        if (c.recordsDeletion)
            expected.push_back({"trendsDetail", R"({"version_2":"deleteReply"})"});
        EXPECT_EQ(since, expected);
        EXPECT_TRUE(waitFor([] { return kit::net::HttpSession::unfinishedTaskCount() == 0; }));
        settle();
        nav_->popToRootViewControllerAnimated(false);
        settle();
        sandbox_.reset();
    }
}

} // namespace
} // namespace trends_test

namespace trends_test {
namespace {

// The page in the swipe container, a post and a trend, at the three widths.
TEST_F(SharedDetailTest, Screenshots)
{
    sandbox();
    struct Shot {
        const char* name;
        int32_t type;
        int32_t id;
    };
    kiv_test::forEachScreenWidth([&](double w) {
        for (Shot shot : {Shot{"shared-detail-post", 3, kRepliedPost}, Shot{"shared-detail-trend", 0, 2002}}) {
            openHostWindow();
            auto list = std::make_shared<XQTrendCoterieList>();
            list->push_back(feedRow(shot.type, shot.id));
            auto container = XQTrendsDetailRootViewController::initWithTrendsModel(list, 0);
            push(container);
            auto page = container->pageAt(0);
            ASSERT_TRUE(page);
            waitLoaded(*page);
            EXPECT_TRUE(letPicturesArrive(window_));
            EXPECT_FALSE(page->headView()->userNameLabel()->text().empty());
            std::string path = std::string(TRENDS_SHOTS_DIR) + "/" + shot.name + "-" +
                               std::to_string(static_cast<int>(w)) + ".png";
            EXPECT_TRUE(kit::testing::screenshot(window_, path));
            EXPECT_EQ(kiv::test::placeholderPixels(path), 0);
            nav_->popToRootViewControllerAnimated(false);
            settle();
        }
    });
}

} // namespace
} // namespace trends_test
