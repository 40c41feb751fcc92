#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Trends/TrendsFixture.h"
#include "tests/support/PlaceholderPixels.h"
#include "tests/support/ShownRows.h"

#include "Controller/Login/XQLoginViewController.h"
#include "Controller/Login/XQRegisterViewController.h"
#include "Controller/Login/XQTavuLoginController.h"
#include "Controller/Trends/XQTagImageListViewController.h"
#include "Controller/Trends/XQThredsListViewController.h"
#include "Controller/Trends/XQTrendShareAdapter.h"
#include "Controller/Trends/XQTrendsDetailViewController.h"
#include "Util/VexorConstants.h"
#include "Util/XQAlertWindow.h"
#include "Util/XQMarginManager.h"
#include "View/Trends/XQFavUsersCell.h"
#include "View/Base/XQMentionText.h"
#include "View/Trends/XQThrendsCell.h"
#include "View/Trends/XQTrendsDetailRootHeaderView.h"
#include "View/Trends/XQTrendsReplyCell.h"
#include "api/client/ATInitModel.h"
#include "core/RZAutoCodingWarp.h"
#include "core/XQDefaultModel.h"
#include "shell/KivAppDelegate.h"
#include "kit/graphics/Image.h"
#include "kit/services/WeChatSDK.h"
#include "kit/net/DisplayImageLoading.h"
#include "kit/net/HttpSession.h"
#include "kit/net/ImageLoader.h"
#include "kit/ui/ProgressHUD.h"
#include "core/KQUserManager.h"
#include "core/KQUtilImages.h"
#include "core/KQUtilToast.h"
#include "core/ScreenRouter.h"
#include "core/XQHttpManager.h"
#include "kit/ui/Pasteboard.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"
#include "kit/testing/Screenshot.h"
#include "kit/testing/Touch.h"
#include "core/XQTheme.h"
#include "ui/XQFollowButtonView.h"
#include "ui/XQTopicButton.h"

namespace trends_test {
namespace {

// The sample trend with 230 replies, written by member 10001.
constexpr int64_t kDetailLongTrend = 2100;
constexpr int64_t kViewer = 10003;

int64_t rows(XQTrendsDetailViewController& page, int64_t section)
{
    return page.numberOfRowsInSection(*page.tableView(), section);
}

class TrendDetailTest : public TrendsTest {
protected:
    // Opens the long trend's page for `viewer` and waits for its first page.
    std::shared_ptr<XQTrendsDetailViewController> openLongTrend(int64_t viewer = kViewer)
    {
        sandbox(viewer);
        auto page = XQTrendsDetailViewController::initWithTrendsId(kDetailLongTrend);
        push(page);
        EXPECT_TRUE(waitFor([&] { return page->trendsModel() && page->replyList().size() == 200; }));
        settle();
        return page;
    }

    // Screenshots only: waits until every picture asked for has been answered and handled.
    void letPicturesArrive() { EXPECT_TRUE(TrendsTest::letPicturesArrive(window_)); }

    // Asks for the next page (as a drag past the end does) and waits for `done`.
    void nextPage(XQTrendsDetailViewController& page, const std::function<bool()>& done)
    {
        page.requestNextPage();
        EXPECT_TRUE(waitFor(done));
        settle();
    }
};

TEST_F(TrendDetailTest, FirstPageFillsTheFiveSectionsAndIsCachedForTheNextVisit)
{
    auto page = openLongTrend();
    auto sent = sentParams("/trend/detail");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].value("limit", ""), "200");
    EXPECT_EQ(sent[0].value("trendId", ""), "2100");
    EXPECT_EQ(rows(*page, 0), 1);
    EXPECT_EQ(rows(*page, 1), 1);
    EXPECT_EQ(rows(*page, 2), 2);
    EXPECT_EQ(rows(*page, 3), 200);
    EXPECT_EQ(page->headerView()->userNameLabel()->text(), "鞋柜里的白色高帮");
    EXPECT_TRUE(page->headerView()->deleteButton()->isHidden()); // not the viewer's trend
    page->cellForRowAtIndexPath(*page->tableView(), kit::IndexPath::forRow(0, 1));
    EXPECT_EQ(page->favUsersCell()->favListButton()->titleForState(kit::ControlState::normal).value_or(""), "7");

    // A second visit shows the cached replies before any answer, but no trend row yet.
    auto again = XQTrendsDetailViewController::initWithTrendsId(kDetailLongTrend);
    again->view();
    EXPECT_EQ(again->dataSource()->modelArray().size(), 200u);
    EXPECT_EQ(rows(*again, 0), 0);
    EXPECT_EQ(again->headerView()->userNameLabel()->text(), "");
}

// A first page that fails keeps the replies cached by the last visit.
TEST_F(TrendDetailTest, AFailedFirstPageKeepsTheCachedReplies)
{
    openLongTrend();
    for (auto kind : {sandbox::Fault::Kind::drop, sandbox::Fault::Kind::http500, sandbox::Fault::Kind::malformedJson}) {
        sandbox_->server().setFault("/trend/detail", sandbox::Fault{kind});
        size_t sent = sentParams("/trend/detail").size();
        auto again = XQTrendsDetailViewController::initWithTrendsId(kDetailLongTrend);
        push(again);
        ASSERT_TRUE(waitFor([&] { return sentParams("/trend/detail").size() > sent && !again->isRequestFirstPage(); }))
            << static_cast<int>(kind);
        settle();
        EXPECT_EQ(again->dataSource()->modelArray().size(), 200u) << static_cast<int>(kind);
        nav_->popViewControllerAnimated(false);
        settle();
    }
}

// "/trend/detail" answering only after the client gave up: the page shows no trend row, no author
// and no likers, and keeps exactly the replies it had before (none on a first visit, the cached page
// on a later one).
TEST_F(TrendDetailTest, ATimedOutDetailShowsNothingAsLoaded)
{
    openLongTrend(); // the first reply page is cached
    nav_->popViewControllerAnimated(false);
    settle();
    sandbox::Fault late;
    late.delay = 5;
    sandbox_->server().setFault("/trend/detail", late);
    kit::net::HttpSession::Configuration impatient;
    impatient.timeoutInterval = 0.3;
    XQHttpManager::sharedInstance().setManager(kit::net::HttpSession::create(impatient));
    for (bool cachedBefore : {true, false}) {
        SCOPED_TRACE(cachedBefore ? "cached" : "first visit");
        if (!cachedBefore)
            RZAutoCodingWarp::clearAllCache();
        size_t sent = sentParams("/trend/detail").size();
        auto page = XQTrendsDetailViewController::initWithTrendsId(kDetailLongTrend);
        push(page);
        ASSERT_TRUE(waitFor([&] { return sentParams("/trend/detail").size() > sent && !page->isRequestFirstPage(); }));
        settle();
        EXPECT_FALSE(page->trendsModel());
        EXPECT_EQ(rows(*page, 0), 0);
        EXPECT_EQ(rows(*page, 1), 0);
        EXPECT_EQ(rows(*page, 2), 0);
        EXPECT_EQ(rows(*page, 3), cachedBefore ? 200 : 0);
        EXPECT_EQ(page->headerView()->userNameLabel()->text(), "");
        nav_->popViewControllerAnimated(false);
        settle();
    }
    XQHttpManager::sharedInstance().setManager(nullptr);
}

// "回到首页" in the header bar goes back to the first screen; the bar and the page both record it.
TEST_F(TrendDetailTest, BackToHomePopsToTheRoot)
{
    auto page = openLongTrend();
    ASSERT_NE(nav_->viewControllers().front(), page);
    page->headerView()->backToHomeTaped();
    settle();
    EXPECT_EQ(nav_->topViewController(), nav_->viewControllers().front());
    size_t homes = 0;
    for (const auto& e : events())
        homes += e == kiv_test::Event{"trendsDetail", R"({"version_2":"homepage"})"} ? 1 : 0;
    EXPECT_EQ(homes, 2u);
}

TEST_F(TrendDetailTest, RepliesPageThenRecommendationsPageWithoutEndAndAFailedPageIsAskedAgain)
{
    auto page = openLongTrend();
    nextPage(*page, [&] { return page->replyList().size() == 230; });
    EXPECT_EQ(sentParams("/trend/detail").size(), 2u);
    EXPECT_TRUE(sentParams("/trend/moreRecommend").empty());

    for (int32_t expected : {2, 3, 4})
        nextPage(*page, [&] { return page->recomPage() == expected; });
    EXPECT_EQ(rows(*page, 4), 9);
    // The last row of the last page has only its left trend.
    EXPECT_EQ(page->recomUserArry().back()->trends2.trendId, 0);
    std::vector<std::string> pages;
    for (const auto& params : sentParams("/trend/moreRecommend"))
        pages.push_back(params.value("page", ""));
    EXPECT_EQ(pages, (std::vector<std::string>{"1", "2", "3"}));

    // A failed page changes nothing and is asked again by the next drag.
    sandbox_->server().setFault("/trend/moreRecommend", sandbox::Fault{sandbox::Fault::Kind::http500});
    nextPage(*page, [&] { return sentParams("/trend/moreRecommend").size() == 4 && !page->recomDoingRequest(); });
    EXPECT_EQ(page->recomPage(), 4);
    EXPECT_EQ(rows(*page, 4), 9);
    sandbox_->server().setFault("/trend/moreRecommend", sandbox::Fault{});
    nextPage(*page, [&] { return sentParams("/trend/moreRecommend").size() == 5 && !page->recomDoingRequest(); });
    EXPECT_EQ(sentParams("/trend/moreRecommend").back().value("page", ""), "4");
    EXPECT_EQ(page->recomPage(), 5); // an empty page still counts
}

// A finger drags the table up past the end of its content and lifts.
void dragPastTheEnd(XQTrendsDetailViewController& page)
{
    auto table = page.tableView();
    table->beginDragging();
    double beyond = table->contentSize().height - table->contentOffset().y - table->bounds().height() + 80;
    table->dragWithTranslation({0, -std::max(beyond, 80.0)});
    table->endDragging({0, 0});
}

// A trend without replies pages its recommendations by drags alone; a failed page 1 is asked again.
TEST_F(TrendDetailTest, DragsPastTheEndOfATrendWithoutRepliesPageTheRecommendations)
{
    constexpr int64_t kQuietTrend = 2201; // a sample trend nobody replied to
    sandbox(kViewer);
    sandbox_->server().setFault("/trend/moreRecommend", sandbox::Fault{sandbox::Fault::Kind::http500});
    auto page = XQTrendsDetailViewController::initWithTrendsId(kQuietTrend);
    push(page);
    ASSERT_TRUE(waitFor([&] {
        return page->trendsModel() && sentParams("/trend/moreRecommend").size() == 1 && !page->recomDoingRequest();
    }));
    settle();
    ASSERT_TRUE(page->replyList().empty());
    EXPECT_EQ(page->recomPage(), 1);
    EXPECT_TRUE(page->recomUserArry().empty());

    sandbox_->server().setFault("/trend/moreRecommend", sandbox::Fault{});
    for (int32_t expected : {2, 3, 4}) {
        dragPastTheEnd(*page);
        ASSERT_TRUE(waitFor([&] { return page->recomPage() == expected && !page->recomDoingRequest(); })) << expected;
        settle();
    }
    std::vector<std::string> pages;
    for (const auto& params : sentParams("/trend/moreRecommend"))
        pages.push_back(params.value("page", ""));
    EXPECT_EQ(pages, (std::vector<std::string>{"1", "1", "2", "3"}));
    EXPECT_EQ(rows(*page, 4), 9);
    EXPECT_EQ(sentParams("/trend/detail").size(), 1u); // no further reply page is asked
}

TEST_F(TrendDetailTest, LikesShowAtOnceInTheLikersRowAndARefusalIsTakenBack)
{
    auto page = openLongTrend();
    auto trend = page->trendsModel();
    int32_t before = trend->fav;
    auto cell = std::dynamic_pointer_cast<XQThrendsCell>(
        page->cellForRowAtIndexPath(*page->tableView(), kit::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(cell);

    cell->favTaped();
    EXPECT_EQ(trend->isFav, 1);
    EXPECT_EQ(trend->fav, before + 1);
    ASSERT_FALSE(page->trendsDetailModel()->favUsersList.empty());
    EXPECT_EQ(page->trendsDetailModel()->favUsersList.front().userId, kViewer);
    ASSERT_TRUE(waitFor([&] { return sentParams("/trend/addFav").size() == 1; }));
    settle();
    EXPECT_EQ(trend->isFav, 1);

    // The server fails the unlike: the like comes back, in the row too.
    sandbox_->server().setFault("/trend/delFav", sandbox::Fault{sandbox::Fault::Kind::http500});
    cell->favTaped();
    EXPECT_EQ(trend->isFav, 0);
    EXPECT_NE(page->trendsDetailModel()->favUsersList.front().userId, kViewer);
    ASSERT_TRUE(waitFor([&] { return trend->isFav == 1; }));
    EXPECT_EQ(trend->fav, before + 1);
    EXPECT_EQ(page->trendsDetailModel()->favUsersList.front().userId, kViewer);
    EXPECT_FALSE(KQUtil::recentToasts().empty());
}

TEST_F(TrendDetailTest, AReplyIsLitOnce)
{
    auto page = openLongTrend();
    int64_t row = 0;
    while (row < 200 && page->replyList()[static_cast<size_t>(row)]->isLight != 0)
        ++row;
    ASSERT_LT(row, 200);
    auto reply = page->replyList()[static_cast<size_t>(row)];
    auto cell = std::dynamic_pointer_cast<XQTrendsReplyCell>(
        page->cellForRowAtIndexPath(*page->tableView(), kit::IndexPath::forRow(row, 3)));
    ASSERT_TRUE(cell);
    int32_t lights = reply->light;
    cell->replyClickLighten();
    cell->replyClickLighten(); // a second tap before the answer
    ASSERT_TRUE(waitFor([&] { return sentParams("/trend/light").size() == 1; }));
    settle();
    cell->replyClickLighten(); // and one after it
    settle();
    EXPECT_EQ(sentParams("/trend/light").size(), 1u);
    EXPECT_EQ(reply->isLight, 1);
    EXPECT_EQ(reply->light, lights + 1);
    EXPECT_FALSE(cell->lightButton()->isUserInteractionEnabled());
}

// The blacklist asks first in the alert window; "拉黑Ta" sends it and shows the server's answer,
// "再忍忍Ta" sends nothing.
TEST_F(TrendDetailTest, ReplyCellBlacklistsThroughTheAlertWindow)
{
    auto page = openLongTrend();
    auto cell = std::dynamic_pointer_cast<XQTrendsReplyCell>(
        page->cellForRowAtIndexPath(*page->tableView(), kit::IndexPath::forRow(0, 3)));
    ASSERT_TRUE(cell);
    struct Case {
        int32_t userId;
        bool accept;
        std::string toast; // empty: no request, no toast
    };
    for (const Case& c : {Case{10002, false, ""}, Case{10002, true, "已加入黑名单"},
                          Case{static_cast<int32_t>(kViewer), true, "不能对自己进行此操作"}}) {
        KQUtil::clearRecentToasts();
        size_t sent = sentParams("/users/addRestriction").size();
        cell->restrictUser(c.userId);
        auto alert = cell->alert();
        ASSERT_TRUE(alert);
        settle();
        EXPECT_TRUE(alert->isShowing());
        EXPECT_EQ(alert->titleLabel()->text(), "加入黑名单");
        EXPECT_EQ(alert->leftButton()->titleForState(kit::ControlState::normal).value_or(""), "再忍忍Ta");
        EXPECT_EQ(alert->rightButton()->titleForState(kit::ControlState::normal).value_or(""), "拉黑Ta");
        if (c.accept)
            alert->rightButtonTaped();
        else
            alert->leftButtonTaped();
        if (c.toast.empty()) {
            settle();
            EXPECT_EQ(sentParams("/users/addRestriction").size(), sent);
            EXPECT_TRUE(KQUtil::recentToasts().empty());
            continue;
        }
        ASSERT_TRUE(waitFor([&] { return !KQUtil::recentToasts().empty(); })) << c.userId;
        auto params = sentParams("/users/addRestriction");
        ASSERT_EQ(params.size(), sent + 1);
        EXPECT_EQ(params.back().value("userId", ""), std::to_string(c.userId));
        EXPECT_EQ(KQUtil::recentToasts().back(), c.toast);
        settle();
    }
}

TEST_F(TrendDetailTest, RefusedLightAndDeleteShowTheMessageAndChangeNothing)
{
    auto page = openLongTrend();
    auto reply = page->replyList()[0];
    int32_t lights = reply->light;

    // A light that fails (HTTP 500) or that the server refuses in its answer (the reply is gone
    // there) is taken back; the refusal's own message is shown.
    auto cell = std::dynamic_pointer_cast<XQTrendsReplyCell>(
        page->cellForRowAtIndexPath(*page->tableView(), kit::IndexPath::forRow(0, 3)));
    ASSERT_TRUE(cell);
    struct LightCase {
        bool fails;        // HTTP 500; otherwise the server refuses a reply it does not know
        std::string toast; // empty: any text
    };
    for (const LightCase& c : {LightCase{true, ""}, LightCase{false, "内容不存在或已被删除"}}) {
        SCOPED_TRACE(c.fails);
        // A reply is lit once from its row: each case takes an unlit reply of its own.
        int64_t index = c.fails ? 0 : 1;
        while (page->replyList()[static_cast<size_t>(index)]->isLight != 0)
            ++index;
        reply = page->replyList()[static_cast<size_t>(index)];
        lights = reply->light;
        cell = std::dynamic_pointer_cast<XQTrendsReplyCell>(
            page->cellForRowAtIndexPath(*page->tableView(), kit::IndexPath::forRow(index, 3)));
        ASSERT_TRUE(cell);
        const int32_t replyId = reply->trendReplyId;
        sandbox_->server().clearFaults();
        if (c.fails)
            sandbox_->server().setFault("/trend/light", sandbox::Fault{sandbox::Fault::Kind::http500});
        else
            reply->trendReplyId = 987654; // a reply the server does not know (gone meanwhile)
        KQUtil::clearRecentToasts();
        cell->replyClickLighten();
        EXPECT_EQ(reply->isLight, 1);
        EXPECT_EQ(reply->light, lights + 1);
        ASSERT_TRUE(waitFor([&] { return reply->isLight == 0; }));
        EXPECT_EQ(reply->light, lights);
        ASSERT_TRUE(waitFor([&] { return !KQUtil::recentToasts().empty(); }));
        EXPECT_FALSE(KQUtil::recentToasts().back().empty());
        if (!c.toast.empty())
            EXPECT_EQ(KQUtil::recentToasts().back(), c.toast);
        reply->trendReplyId = replyId;
        settle();
    }
    sandbox_->server().clearFaults();
    reply = page->replyList()[0];

    // Another member's reply under another member's trend: refused, nothing removed.
    // The progress HUD shows while a deletion waits and goes on any answer.
    KQUtil::clearRecentToasts();
    page->deleteReply(reply);
    auto hud = kit::ProgressHUD::HUDForView(page->view());
    ASSERT_TRUE(hud);
    ASSERT_TRUE(waitFor([&] { return !KQUtil::recentToasts().empty(); }));
    EXPECT_EQ(KQUtil::recentToasts().back(), "不能删除别人的内容"); // the server's own message
    settle();
    EXPECT_FALSE(hud->superview()); // a toast may show over the page since
    EXPECT_EQ(page->replyList().size(), 200u);
    EXPECT_EQ(sentParams("/trend/detail").size(), 1u);

    // Deleting someone else's trend is refused as well, and the page stays.
    KQUtil::clearRecentToasts();
    page->deleteTrendsType(1, kDetailLongTrend);
    auto trendHud = kit::ProgressHUD::HUDForView(page->view());
    ASSERT_TRUE(trendHud);
    ASSERT_TRUE(waitFor([&] { return !KQUtil::recentToasts().empty(); }));
    EXPECT_EQ(KQUtil::recentToasts().back(), "不能删除别人的内容");
    settle();
    EXPECT_FALSE(trendHud->superview()); // a toast may show over the page since
    EXPECT_EQ(nav_->topViewController(), page);
}

// A report says "举报成功" only when the server took it; otherwise its own answer. A quick share
// reaches the share kit once.
TEST_F(TrendDetailTest, TrendCellReportsAndSharesOnce)
{
    auto page = openLongTrend();
    auto cell = std::dynamic_pointer_cast<XQThrendsCell>(
        page->cellForRowAtIndexPath(*page->tableView(), kit::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(cell);
    struct Case {
        sandbox::Fault::Kind fault;
        bool reported;
    };
    for (const Case& c : {Case{sandbox::Fault::Kind::none, true}, Case{sandbox::Fault::Kind::http500, false},
                          Case{sandbox::Fault::Kind::malformedJson, false}}) {
        sandbox_->server().clearFaults();
        if (c.fault != sandbox::Fault::Kind::none)
            sandbox_->server().setFault("/users/addFeedback", sandbox::Fault{c.fault});
        KQUtil::clearRecentToasts();
        size_t sent = sentParams("/users/addFeedback").size();
        cell->reportUp();
        ASSERT_TRUE(waitFor([&] { return !KQUtil::recentToasts().empty(); })) << static_cast<int>(c.fault);
        auto toasts = KQUtil::recentToasts();
        EXPECT_EQ(toasts.back() == "举报成功", c.reported) << toasts.back();
        EXPECT_FALSE(toasts.back().empty());
        if (c.reported) {
            auto params = sentParams("/users/addFeedback");
            ASSERT_EQ(params.size(), sent + 1);
            EXPECT_EQ(params.back().value("content", ""),
                      "userId:" + std::to_string(kViewer) + ",trendsId:" + std::to_string(kDetailLongTrend));
        }
    }
    sandbox_->server().clearFaults();

    installTrendShareService(); // the shell's share service, which the cell shares through
    size_t before = kit::WeChatSDK::shared().outbox().requests().size();
    cell->wechatMomentTaped();
    ASSERT_TRUE(waitFor([&] {
        kit::dispatch::drainBackground();
        return kit::WeChatSDK::shared().outbox().requests().size() > before;
    }));
    settle();
    EXPECT_EQ(kit::WeChatSDK::shared().outbox().requests().size(), before + 1);
}

TEST_F(TrendDetailTest, ComposerRepliesAndRepliesToARepliesAuthor)
{
    auto page = openLongTrend();
    auto composer = page->replyController();
    page->didSelectRowAtIndexPath(*page->tableView(), kit::IndexPath::forRow(2, 3));
    auto target = page->replyList()[2];
    EXPECT_EQ(composer->placeHolderLabel()->text(), "回复 " + target->userInfo.userName + ":");
    EXPECT_EQ(composer->replyToId(), target->trendReplyId);

    composer->inputTextView()->setText("同款同码，穿着很舒服");
    ASSERT_TRUE(kiv_test::tapView(composer->sendButton()));
    ASSERT_TRUE(waitFor([&] { return page->replyList().size() == 201; }));
    auto sent = sentParams("/trend/addReply");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].value("trendReplyId", ""), std::to_string(target->trendReplyId));
    auto mine = page->replyList().back();
    EXPECT_EQ(mine->content, "同款同码，穿着很舒服");
    EXPECT_FALSE(mine->prefix.empty());
    EXPECT_EQ(composer->inputTextView()->text(), "");
    EXPECT_EQ(composer->replyToId(), 0);

    // The writer may delete it: the page reloads from the first page.
    ASSERT_NE(mine->isDel, 0);
    page->deleteReply(mine);
    auto hud = kit::ProgressHUD::HUDForView(page->view());
    ASSERT_TRUE(hud);
    ASSERT_TRUE(waitFor([&] { return sentParams("/trend/detail").size() == 2 && !page->isRequestFirstPage(); }));
    settle();
    EXPECT_FALSE(hud->superview()); // a toast may show over the page since
    EXPECT_EQ(page->replyList().size(), 200u);
}

TEST_F(TrendDetailTest, TheAuthorDeletesTheTrendAndTheOpenerIsTold)
{
    struct Opener : XQTrendsDetailViewControllerDelegate {
        int64_t deleted = 0;
        void deleteSuccessTrends(const std::shared_ptr<ATTrendModel>& trend) override { deleted = trend->trendId; }
    };
    auto page = openLongTrend(10001);
    auto opener = std::make_shared<Opener>();
    page->setDelegate(opener);
    EXPECT_FALSE(page->headerView()->deleteButton()->isHidden());
    EXPECT_TRUE(page->headerView()->followButtonView()->isHidden());
    page->deleteTrendsType(1, kDetailLongTrend);
    ASSERT_TRUE(waitFor([&] { return opener->deleted == kDetailLongTrend; }));
    settle();
    EXPECT_NE(nav_->topViewController(), page);
}

TEST_F(TrendDetailTest, HeaderBarRisesAtTheRecommendationsAndTheComposerHides)
{
    auto page = openLongTrend();
    nextPage(*page, [&] { return page->replyList().size() == 230; });
    nextPage(*page, [&] { return page->recomPage() == 2; });
    auto table = page->tableView();
    table->scrollToRowAtIndexPath(kit::IndexPath::forRow(1, 4), kit::TableViewScrollPosition::top, false);
    page->scrollViewDidScroll(*table);
    advance(0.25);
    settle();
    EXPECT_DOUBLE_EQ(page->headerView()->frame().origin.y, -44);
    EXPECT_TRUE(page->replyController()->view()->isHidden());

    table->scrollToRowAtIndexPath(kit::IndexPath::forRow(0, 3), kit::TableViewScrollPosition::top, false);
    page->scrollViewDidScroll(*table);
    advance(0.25);
    settle();
    EXPECT_DOUBLE_EQ(page->headerView()->frame().origin.y, 0);
    EXPECT_FALSE(page->replyController()->view()->isHidden());
}

TEST_F(TrendDetailTest, ReplyCellCountsGridAndSheetEntries)
{
    for (auto [light, text] :
         std::vector<std::pair<int32_t, std::string>>{{0, ""}, {999, "999"}, {1000, "999+"}, {5000, "999+"}})
        EXPECT_EQ(XQTrendsReplyCell::lightText(light), text) << light;
    double w = 375, s = (w - 77) / 3;
    std::vector<double> heights = {0, 2 * s + 5, s, s, 2 * s + 5, 2 * s + 5, 2 * s + 5};
    for (size_t n = 0; n < heights.size(); ++n)
        EXPECT_DOUBLE_EQ(XQTrendsReplyCell::gridHeight(n, w), heights[n]) << n;

    sandbox(kViewer);
    struct Owner : XQTrendsReplyCellDelegate {
        bool owner = false;
        bool isOwner() override { return owner; }
    };
    auto host = std::make_shared<Owner>();
    auto cell = XQTrendsReplyCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "XQTrendsReplyCell");
    cell->setDelegate(host);
    struct Case {
        int32_t isDel;
        bool owner;
        int32_t author;
        size_t entries; // 回复, 复制, 举报该评论, then 删除 and 加入黑名单
    };
    for (Case c :
         {Case{0, false, 10002, 3}, Case{1, false, 10002, 4}, Case{1, true, 10002, 5}, Case{1, true, kViewer, 4}}) {
        auto reply = std::make_shared<ATTrendReplyModel>();
        reply->trendReplyId = 1;
        reply->isDel = c.isDel;
        reply->userInfo.userId = c.author;
        host->owner = c.owner;
        cell->fillModel(reply);
        cell->replyClickMore();
        settle();
        auto sheet = cell->actionSheetView();
        ASSERT_TRUE(sheet);
        size_t visible = 0;
        for (const auto& row : sheet->rows())
            visible += row->isHidden() ? 0 : 1;
        EXPECT_EQ(visible, c.entries) << c.isDel << c.owner << c.author;
        EXPECT_EQ(sheet->showRestrictButton, c.entries == 5);
        sheet->hideActionSheet();
        settle();
    }
}

// The reply's own entries: copy puts the text on the pasteboard and says so over the page; the
// report sheet opens 0.25 s after its entry with the reply's ids; a picture opens the browser at
// that picture over all of them; the avatar (members only) and a mention open the member's page.
TEST_F(TrendDetailTest, ReplyCellCopiesReportsAndOpensPicturesAndMembers)
{
    sandbox(kViewer);
    struct Host : XQTrendsReplyCellDelegate {
        std::vector<int32_t> members;
        void enterMyPage(const ATUsersModel& user) override { members.push_back(user.userId); }
    };
    auto host = std::make_shared<Host>();
    auto cell = XQTrendsReplyCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "XQTrendsReplyCell");
    cell->setDelegate(host);
    cell->setContainerView(root_->view());
    auto reply = std::make_shared<ATTrendReplyModel>();
    reply->trendId = static_cast<int32_t>(kDetailLongTrend);
    reply->trendReplyId = 77;
    reply->content = "鞋底很软";
    reply->userInfo.userId = 10002;
    reply->userInfo.userName = "潮流小鹿";
    ATUsersModel mentioned;
    mentioned.userId = 10005;
    mentioned.userName = "阿杰";
    reply->atUserIds = {mentioned};
    for (int i = 1; i <= 3; ++i) {
        ATImageModel image;
        image.url = "http://127.0.0.1:9/reply/" + std::to_string(i) + ".jpg";
        reply->images.push_back(image);
    }
    cell->fillModel(reply);

    KQUtil::clearRecentToasts();
    cell->copyTrendReply();
    EXPECT_EQ(kit::Pasteboard::generalPasteboard().string().value_or(""), "鞋底很软");
    EXPECT_EQ(KQUtil::recentToasts(), std::vector<std::string>{"复制成功"});

    cell->reportTrendReply();
    EXPECT_EQ(events().back(), (kiv_test::Event{"trendsDetail", R"({"version_2":"deleteComment"})"}));
    auto report = cell->actionSheetView2();
    ASSERT_TRUE(report);
    advance(0.24);
    runUntilIdle();
    EXPECT_FALSE(report->isShowing());
    advance(0.01);
    runUntilIdle();
    EXPECT_TRUE(report->isShowing());
    EXPECT_EQ(report->trendId, kDetailLongTrend);
    EXPECT_EQ(report->trendReplyId, 77);
    report->hideActionSheet();
    settle();

    kit::Json browser;
    ScreenRouter::shared().registerScreen("VQBPhotoBrowser", [&](const kit::Json& parameters) {
        browser = parameters;
        return kit::create<kit::ViewController>();
    });
    cell->replyImageViewTaped(cell->replyImageViewArray()[2]->tag());
    settle();
    ASSERT_TRUE(browser.is_object());
    EXPECT_EQ(browser["initialPageIndex"].get<int64_t>(), 2);
    EXPECT_EQ(browser["photoURLs"], (kit::Json{reply->images[0].url, reply->images[1].url, reply->images[2].url}));
    ScreenRouter::shared().resetForTesting();

    cell->headerImageViewTaped();
    ASSERT_EQ(cell->contentLabel()->links().size(), 1u);
    cell->didSelectLinkWithPhoneNumber(*cell->contentLabel(), cell->contentLabel()->links()[0].value);
    EXPECT_EQ(host->members, (std::vector<int32_t>{10002, 10005}));
    KQUserManager::sharedInstance().logout();
    cell->headerImageViewTaped(); // a guest's tap does nothing
    EXPECT_EQ(host->members.size(), 2u);
}

// A guest's page: the bar shows though the opener hid it, the login box covers the composer, a tag
// opens the tag page under the guest's event, and likes, member pages, goods pages and row taps do
// nothing (the goods still record).
TEST_F(TrendDetailTest, AGuestPageShowsTheBarAndTheLoginBoxAndOpensOnlyTags)
{
    sandbox(0);
    registerFeatures(); // as the program does at launch: the member, goods and tag pages are there
    nav_->setNavigationBarHidden(true, false);
    auto model = std::make_shared<ATTrendModel>();
    model->trendId = 2002;
    auto page = XQTrendsDetailViewController::initWithTrendsModel(model, true);
    push(page);
    ASSERT_TRUE(waitFor([&] { return page->trendsDetailModel() != nullptr; }));
    settle();
    EXPECT_TRUE(page->isGuest());
    EXPECT_FALSE(nav_->isNavigationBarHidden());
    auto box = page->loginFragmentController()->loginContainerView();
    EXPECT_EQ(box->superview(), page->view());
    EXPECT_DOUBLE_EQ(box->frame().size.height, 115);
    EXPECT_DOUBLE_EQ(page->tableView()->contentInset().bottom, 115);

    const size_t before = events().size();
    ATUsersModel author;
    author.userId = 10002;
    page->enterMyPage(author);
    ATGoodsModel goods;
    goods.goodsId = 1;
    page->enterGoodsDetail(goods);
    auto liked = std::make_shared<ATTrendModel>(*model);
    liked->isFav = 1;
    page->fav(liked);
    page->didSelectRowAtIndexPath(*page->tableView(), kit::IndexPath::forRow(0, 3));
    settle();
    EXPECT_EQ(nav_->topViewController(), page);
    EXPECT_TRUE(sentParams("/trend/addFav").empty());

    ATTagModel tag;
    tag.tagId = 31;
    tag.tagName = "AJ1";
    page->enterTagsPage(tag);
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<XQTagImageListViewController>(nav_->topViewController()));
    auto all = events();
    EXPECT_EQ(std::vector<kiv_test::Event>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
              (std::vector<kiv_test::Event>{{"trendsDetail", R"({"version_2":"goods"})"},
                                            {"firstPage", R"({"version_1":"topic"})"}}));
}

// The guest's login box on a trend page opens the real login screens (registered by the login
// feature at start-up), each pushed on the page's navigation by a tap at its button (the Tavu
// account button shows in the store review, the social buttons otherwise).
TEST_F(TrendDetailTest, TheGuestLoginBoxOpensTheLoginScreens)
{
    sandbox(0);
    registerFeatures(); // as the program does at launch
    struct Registrations {
        ~Registrations() { ScreenRouter::shared().resetForTesting(); }
    } forgottenAtTheEnd;
    struct Case {
        const char* button;
        std::function<bool(const std::shared_ptr<kit::ViewController>&)> opened;
    } cases[] = {
        {"登录", [](const auto& top) { return std::dynamic_pointer_cast<XQLoginViewController>(top) != nullptr; }},
        {"注册", [](const auto& top) { return std::dynamic_pointer_cast<XQRegisterViewController>(top) != nullptr; }},
        {"塔乌登录", [](const auto& top) { return std::dynamic_pointer_cast<XQTavuLoginController>(top) != nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        openHostWindow(); // a bar no screen shown before has restyled
        auto init = std::make_shared<ATInitModel>();
        init->appStoreVerify = 0; // the review (a login screen shown before may have read another)
        XQDefaultModel::sharedInstance().setIniModel(init);
        auto model = std::make_shared<ATTrendModel>();
        model->trendId = 2002;
        auto page = XQTrendsDetailViewController::initWithTrendsModel(model, true);
        push(page);
        ASSERT_TRUE(waitFor([&] { return page->trendsDetailModel() != nullptr; }));
        settle();
        auto box = page->loginFragmentController()->loginContainerView();
        ASSERT_TRUE(tapView(kit::testing::findViewByText(box, c.button)));
        settle();
        auto top = nav_->topViewController();
        EXPECT_TRUE(c.opened(top));
        nav_->popToRootViewControllerAnimated(false);
        settle();
    }
}

// A fill with fewer likers than the one before hides the places past them, without a picture;
// a tap on such a place opens nobody, while the likers' places open the likers of the new list.
TEST_F(TrendDetailTest, LikersRowHidesAndMutesThePlacesPastFewerLikers)
{
    sandbox(kViewer);
    struct Host : XQFavUsersCellDelegate {
        std::vector<int32_t> members;
        void enterUserPage(const ATUsersModel& user) override { members.push_back(user.userId); }
    };
    auto host = std::make_shared<Host>();
    auto row = XQFavUsersCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, XQFavUsersCell::kReuseIdentifier);
    row->setDelegate(host);
    row->setFrame({0, 80, root_->view()->bounds().width(), 60});
    root_->view()->addSubview(row);
    auto likers = [](std::vector<int32_t> ids) {
        std::vector<ATUsersModel> users;
        for (int32_t id : ids) {
            ATUsersModel user;
            user.userId = id;
            user.icon = "http://127.0.0.1:9/icon/" + std::to_string(id) + ".jpg";
            users.push_back(user);
        }
        return users;
    };
    const auto& places = row->userIconArray();
    struct Fill {
        std::vector<int32_t> likers;
        int32_t fav;
    };
    for (const Fill& f : {Fill{{21, 22, 23, 24, 25, 26}, 6}, Fill{{31, 32}, 7}, Fill{{}, 0}}) {
        SCOPED_TRACE(f.likers.size());
        row->fillFavUsersList(likers(f.likers), f.fav);
        settle();
        EXPECT_EQ(row->favListButton()->titleForState(kit::ControlState::normal).value_or(""), std::to_string(f.fav));
        host->members.clear();
        for (size_t i = 0; i < places.size(); ++i) {
            bool liker = i < f.likers.size();
            EXPECT_EQ(places[i]->isHidden(), !liker) << i;
            if (!liker)
                EXPECT_FALSE(places[i]->imageForState(kit::ControlState::normal)) << i;
            places[i]->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
            settle();
        }
        EXPECT_EQ(host->members, f.likers);
    }
    row->removeFromSuperview();
}

// Buttons draw their pictures unscaled: the likers' avatars and the topic chip are given copies
// reduced to the pixels their own size covers on the screen (only a picture of a larger scale than
// the screen's has more), as large in points as the pictures themselves; the memory tier keeps those
// copies and none of the full pictures.
TEST_F(TrendDetailTest, ButtonPicturesAreReducedToThePixelsOfTheirOwnSize)
{
    kit::Screen::configureMain(kit::Screen::Preset::standard); // 2 pixels a point
    sandbox(kViewer);
    const std::string samples = sandbox().server().baseUrl() + "/storage/samples/";
    auto row = XQFavUsersCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, XQFavUsersCell::kReuseIdentifier);
    row->setFrame({0, 80, root_->view()->bounds().width(), 60});
    root_->view()->addSubview(row);
    ATUsersModel liker;
    liker.userId = 41;
    liker.icon = samples + "sample06.jpg";
    row->fillFavUsersList({liker}, 1);
    auto chip = XQTopicButton::makeWithNormalImageURL(samples + "sample16.jpg?v=@3x", samples + "sample08.jpg");
    chip->setFrame({10, 200, 60, 20});
    root_->view()->addSubview(chip);

    struct Case {
        const char* name;
        std::shared_ptr<kit::Button> button;
        uint32_t state;
        std::string url; // as the loader is asked for it
        int pixelWidth;
        double pointWidth;
    };
    const std::vector<Case> cases = {
        {"an avatar, at the size its address asks for", row->userIconArray()[0], kit::ControlState::normal,
         KQUtil::matchUrl(liker.icon, {30, 30}), 60, 60},
        {"the chip's picture of three pixels a point", chip, kit::ControlState::normal, samples + "sample16.jpg?v=@3x",
         720, 360},
        {"the chip's selected picture of one pixel a point", chip, kit::ControlState::selected,
         samples + "sample08.jpg", 1080, 1080},
    };
    auto& cache = kit::net::ImageLoader::shared().imageCache();
    auto placeholder = kit::Image::named("icon_header");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A state without a picture of its own shows the normal one, so the selected picture has come
        // only when it is not the normal picture.
        ASSERT_TRUE(waitFor([&] {
            auto shown = c.button->imageForState(c.state);
            return shown && shown != placeholder &&
                   (c.state == kit::ControlState::normal ||
                    shown != c.button->imageForState(kit::ControlState::normal));
        }));
        auto shown = c.button->imageForState(c.state);
        EXPECT_EQ(shown->pixelWidth(), c.pixelWidth);
        EXPECT_DOUBLE_EQ(shown->size().width, c.pointWidth);
        EXPECT_FALSE(cache.imageFromMemory(c.url));
        EXPECT_EQ(cache.imageFromMemory(kit::net::keyForOwnSize(c.url, 2)), shown);
    }
    row->removeFromSuperview();
    chip->removeFromSuperview();
}

TEST_F(TrendDetailTest, MentionsLinkEachMembersOwnSpan)
{
    ATUsersModel a, b;
    a.userId = 11;
    a.userName = "阿杰";
    b.userId = 12;
    b.userName = "阿杰"; // the same name twice
    auto text = XQMentionText::make({}, {a, b}, "@阿杰 你好", kit::Font::systemFont(16), XQTheme::black);
    EXPECT_EQ(text.text.string(), "@阿杰 @阿杰 @阿杰 你好");
    ASSERT_EQ(text.links.size(), 2u);
    EXPECT_EQ(text.links[0].range.location, 0u);
    EXPECT_EQ(text.links[0].range.length, 3u);
    EXPECT_EQ(text.links[1].range.location, 4u);
    EXPECT_EQ(text.links[1].userId, 12);

    ATTrendReplyModel picture;
    picture.userInfo.userName = "潮流小鹿";
    EXPECT_EQ(XQThrendsCell::getReplyContent(picture).string(), "潮流小鹿: [图]");
}

TEST_F(TrendDetailTest, TrendCellHeightsFollowTheContentAtEveryWidth)
{
    auto saved = XQMarginManager::sharedInstance();
    for (auto preset : {kit::Screen::Preset::compact, kit::Screen::Preset::standard, kit::Screen::Preset::large}) {
        kit::Screen::configureMain(preset);
        double w = kit::Screen::mainScreen().bounds().size.width;
        SCOPED_TRACE(w);
        XQMarginManager::sharedInstance() = XQMarginManager(w);
        auto cell = XQThrendsCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "XQTrendsImageListCell", 0);
        auto row = std::make_shared<ATTrendCoterieModel>();
        cell->fillModelForHeightInList(row);
        EXPECT_DOUBLE_EQ(cell->cellHeight(), 10 + 38 + 40 + 0.5);

        // A vote of two options adds 5 + 90 under the bar; "18_vote" does not take likes.
        row->trends.vote.option.resize(2);
        cell->fillModelForHeightInList(row);
        EXPECT_DOUBLE_EQ(cell->cellHeight(), 10 + 38 + 40 + 5 + 90 + 15 + 0.5);

        // A square picture in the detail variant with a clock-in: the media starts 50 down.
        auto detail = XQThrendsCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "XQThrendsImageDetailCell",
                                                   1);
        auto trend = TrendsTest::trend(1, 1);
        trend->images[0].width = trend->images[0].height = 640;
        trend->content.clear();
        trend->isClockIn = 1;
        detail->fillModelForHeight2(trend);
        // The detail pager is the screen width less 10 on each side, square for a square picture.
        EXPECT_DOUBLE_EQ(detail->cellHeight(), 50 + (w - 20) + 40 + 0.5);
        EXPECT_EQ(XQFavUsersCell::placedIcons(w), w == 320 ? 7u : w == 375 ? 8u : 9u);
    }
    XQMarginManager::sharedInstance() = saved;
}

// A detail trend without pictures keeps its text 10 below the (empty) media area, under the
// clock-in line for a clock-in trend, and without text the bar sits under the hidden avatar.
TEST_F(TrendDetailTest, DetailTrendsWithoutPicturesKeepClearOfTheClockInLine)
{
    struct Case {
        const char* name;
        bool text;
        int64_t isClockIn;
        double textTop; // -1: no text
        double barTop;
    };
    auto detail = XQThrendsCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "XQThrendsImageDetailCell", 1);
    detail->contentMutilLine(true);
    for (const Case& c : {Case{"text", true, 0, 20, -1}, Case{"clock-in text", true, 1, 60, -1},
                          Case{"nothing", false, 0, -1, 48}, Case{"clock-in, nothing", false, 1, -1, 48}}) {
        SCOPED_TRACE(c.name);
        auto trend = TrendsTest::trend(7, 0);
        if (!c.text)
            trend->content.clear();
        trend->isClockIn = c.isClockIn;
        trend->clockIn.title = "早起";
        trend->clockIn.num = 12;
        detail->fillModel(trend);
        const double height = detail->cellHeight();
        detail->setFrame({0, 0, kit::Screen::mainScreen().bounds().size.width, height});
        detail->layoutIfNeeded();
        auto bar = detail->favAndShareContainerView()->frame();
        if (c.text) {
            auto text = detail->contentLabel()->frame();
            EXPECT_DOUBLE_EQ(text.origin.y, c.textTop);
            EXPECT_DOUBLE_EQ(bar.origin.y, text.origin.y + text.size.height);
        } else {
            EXPECT_DOUBLE_EQ(bar.origin.y, c.barTop);
        }
        if (c.isClockIn) {
            auto line = detail->clockInInternalLabel()->frame();
            EXPECT_FALSE(detail->clockInInternalLabel()->isHidden());
            EXPECT_LE(line.origin.y + line.size.height, bar.origin.y);
        }
        EXPECT_DOUBLE_EQ(height, bar.origin.y + 40 + 0.5);
    }
}

TEST_F(TrendDetailTest, TrendCellShowsTheFollowControlOnlyForOthersNotFollowedInListLooks)
{
    struct Case {
        uint64_t type;
        bool loggedIn;
        int32_t author;
        int64_t isFollow;
        bool shown;
    };
    // The guest comes first: the member stays logged in once the sandbox has started.
    for (Case c : {Case{0, false, 10002, 0, false}, Case{0, true, 10002, 0, true}, Case{0, true, 10002, 1, false},
                   Case{0, true, 10002, 2, false}, Case{2, true, 10002, 0, true}, Case{3, true, 10002, 0, true},
                   Case{1, true, 10002, 0, false}, Case{0, true, static_cast<int32_t>(kViewer), 0, false}}) {
        if (c.loggedIn)
            sandbox(kViewer);
        auto cell = XQThrendsCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "XQTrendsImageListCell",
                                                 c.type);
        auto trend = TrendsTest::trend(1, 1, c.author);
        cell->fillModel(trend);
        EXPECT_TRUE(cell->followButtonController()->followButtonView()->isHidden()); // hidden from creation
        cell->updateFollowStatus(c.isFollow);
        EXPECT_EQ(!cell->followButtonController()->followButtonView()->isHidden(), c.shown)
            << c.type << " " << c.loggedIn << " " << c.author << " " << c.isFollow;
        if (c.shown)
            EXPECT_EQ(cell->followButtonController()->userId, c.author);
    }
}

TEST_F(TrendDetailTest, HeaderBarShowsFollowOrDeleteByRights)
{
    sandbox(kViewer);
    auto bar = XQTrendsDetailRootHeaderView::initWithFrame({0, 0, 375, 88});
    struct Case {
        int32_t author;
        int64_t isDel, isFollow;
        bool follow, remove;
    };
    for (Case c : {Case{10002, 0, 1, false, false}, Case{10002, 0, 0, true, false},
                   Case{int32_t(kViewer), 0, 0, false, true}, Case{10002, 1, 0, false, true}}) {
        ATUsersModel author;
        author.userId = c.author;
        author.userName = "潮流小鹿";
        bar->fillUserInfo(author, "刚刚", c.isDel, c.isFollow, 1, 2001);
        EXPECT_EQ(!bar->followButtonView()->isHidden(), c.follow) << c.author << c.isDel << c.isFollow;
        EXPECT_EQ(!bar->deleteButton()->isHidden(), c.remove) << c.author << c.isDel << c.isFollow;
    }
}

// The page and its header bar compare the logged-in member's id with the author's exactly:
// 16777217 is not read as its nearest float, 16777216, and an id that is not a member id owns nothing.
TEST_F(TrendDetailTest, OwnershipComparesMemberIdsExactly)
{
    auto page = openLongTrend(10001);
    ASSERT_TRUE(page->trendsModel());
    auto me = KQUserManager::sharedInstance().loginUser();
    ASSERT_TRUE(me);
    auto bar = XQTrendsDetailRootHeaderView::initWithFrame({0, 0, 375, 88});
    struct Case {
        int32_t author;
        std::string id; // the login record's id text
        bool owner;
    };
    for (const Case& c : {Case{10001, "10001", true}, Case{10001, "10002", false}, Case{16777216, "16777216", true},
                          Case{16777216, "16777217", false}, Case{10001, "4294977297", false} /* 2^32 + 10001 */,
                          Case{10001, "1e4", false}, Case{10001, "", false}}) {
        SCOPED_TRACE(std::to_string(c.author) + " / " + c.id);
        page->trendsModel()->userInfo.userId = c.author;
        me->userId = c.id;
        EXPECT_EQ(page->isOwner(), c.owner);
        ATUsersModel author;
        author.userId = c.author;
        bar->fillUserInfo(author, "刚刚", 0, 0, 1, 2001);
        EXPECT_EQ(!bar->deleteButton()->isHidden(), c.owner);
        EXPECT_EQ(bar->followButtonView()->isHidden(), c.owner);
    }
}

// The delete button asks "删除此动态?" only of the author (by the logged-in profile) or with delete
// rights; "取消" does nothing and "确定" hands the stored type and id to the host. The avatar opens
// the author's page for a member only, with its event.
TEST_F(TrendDetailTest, HeaderBarConfirmsDeletionAndOpensTheAuthorForMembers)
{
    struct Host : XQTrendsDetailRootHeaderViewDelegate {
        std::vector<std::string> calls;
        void enterMyPage(const ATUsersModel& user) override
        {
            calls.push_back("member " + std::to_string(user.userId));
        }
        void deleteTrendsType(int64_t type, int64_t unionId) override
        {
            calls.push_back("delete " + std::to_string(type) + " " + std::to_string(unionId));
        }
    };
    auto bar = XQTrendsDetailRootHeaderView::initWithFrame({0, 0, 375, 88});
    auto host = std::make_shared<Host>();
    bar->setDelegate(host);
    ATUsersModel author;
    author.userId = 10002;
    author.userName = "潮流小鹿";

    // A guest: the avatar records nothing and opens nothing; the delete button asks nothing.
    bar->fillUserInfo(author, "刚刚", 0, 0, 1, 2001);
    size_t before = events().size();
    bar->headerImageViewTaped();
    bar->deleteButtonTaped();
    EXPECT_FALSE(bar->deleteAlert());
    EXPECT_TRUE(host->calls.empty());
    EXPECT_EQ(events().size(), before);

    sandbox(kViewer);
    bar->headerImageViewTaped();
    EXPECT_EQ(host->calls, std::vector<std::string>{"member 10002"});
    ASSERT_FALSE(events().empty());
    EXPECT_EQ(events().back(), (kiv_test::Event{"trendsDetail", R"({"version_1":"avatar"})"}));

    struct Case {
        int32_t author;
        int64_t isDel, type, unionId;
        bool asks;
    };
    for (const Case& c :
         {Case{10002, 0, 1, 2001, false}, Case{int32_t(kViewer), 0, 1, 2002, true}, Case{10002, 1, 3, 77, true}}) {
        SCOPED_TRACE(c.unionId);
        host->calls.clear();
        author.userId = c.author;
        bar->fillUserInfo(author, "刚刚", c.isDel, 1, c.type, c.unionId);
        auto previous = bar->deleteAlert();
        bar->deleteButtonTaped();
        auto alert = bar->deleteAlert();
        if (!c.asks) {
            EXPECT_EQ(alert, previous);
            continue;
        }
        ASSERT_TRUE(alert);
        ASSERT_NE(alert, previous);
        EXPECT_FALSE(alert->title());
        EXPECT_EQ(alert->message(), "删除此动态?");
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "取消");
        EXPECT_EQ(alert->buttonTitleAtIndex(1), "确定");
        bar->clickedButtonAtIndex(*alert, 0);
        EXPECT_TRUE(host->calls.empty());
        bar->clickedButtonAtIndex(*alert, 1);
        EXPECT_EQ(host->calls,
                  std::vector<std::string>{"delete " + std::to_string(c.type) + " " + std::to_string(c.unionId)});
        alert->tapButtonAtIndex(0);
        settle();
    }
}

// A confirmation with the page as its delegate deletes the trend on button 1 only.
TEST_F(TrendDetailTest, ThePagesConfirmationDeletesOnItsSecondButtonOnly)
{
    auto page = openLongTrend(10001);
    auto alert = kit::AlertView::makeWithTitle(std::nullopt, std::string("删除此动态?"), page, std::string("取消"),
                                               {"确定"});
    page->clickedButtonAtIndex(*alert, 0);
    settle();
    EXPECT_TRUE(sentParams("/trend/del").empty());
    page->clickedButtonAtIndex(*alert, 1);
    ASSERT_TRUE(waitFor([&] { return sentParams("/trend/del").size() == 1; }));
    EXPECT_EQ(sentParams("/trend/del")[0].value("trendId", ""), std::to_string(kDetailLongTrend));
    ASSERT_TRUE(waitFor([&] { return nav_->topViewController() != page; }));
}

// Replies are measured as they come on screen: the answer measures only the rows the page shows;
// scrolled down step by step, after a jump into the middle and back up, and after a new first page
// while scrolled, every reply shown stands at its measured height right under the one before it,
// and what the screen shows does not move when the rows above it are measured.
TEST_F(TrendDetailTest, RepliesAreMeasuredAsTheyComeOnScreenAndTheShownRowsStayPut)
{
    auto page = openLongTrend();
    auto table = page->tableView();
    auto replies = page->replyList();
    ASSERT_EQ(replies.size(), 200u);
    auto measuredCount = [&] {
        return std::count_if(replies.begin(), replies.end(), [](const auto& reply) { return reply->height > 0; });
    };
    EXPECT_LT(measuredCount(), 20);
    auto checkShown = [&](const std::string& where) {
        return kiv_test::checkShownRowsMeasured(*table, replies, 3, where);
    };
    const double step = table->bounds().height() * 0.8;
    size_t seen = 0;
    for (int i = 0; i < 12; ++i) {
        table->setContentOffset({0, table->contentOffset().y + step}, false);
        settle();
        seen += checkShown("down at " + std::to_string(table->contentOffset().y));
    }
    EXPECT_GT(seen, 0u);
    for (const auto& reply : replies) {
        if (reply->height > 0)
            EXPECT_LE(XQTrendsReplyCell::heightWithoutText(reply->images.size(), table->bounds().width()),
                      reply->height + 1e-9);
    }

    // A new first page while scrolled: the same replies show where they were.
    auto firstShown = [&] {
        for (const auto& path : table->indexPathsForVisibleRows())
            if (path.section == 3)
                return path;
        return kit::IndexPath::forRow(-1, 3);
    };
    kit::IndexPath before = firstShown();
    ASSERT_GE(before.row, 0);
    const int32_t beforeId = replies[static_cast<size_t>(before.row)]->trendReplyId;
    const double beforeY = table->rectForRowAtIndexPath(before).y() - table->contentOffset().y;
    page->requestFirstPage();
    ASSERT_TRUE(waitFor([&] { return sentParams("/trend/detail").size() == 2 && !page->isRequestFirstPage(); }));
    settle();
    replies = page->replyList();
    ASSERT_EQ(replies.size(), 200u);
    EXPECT_EQ(replies[static_cast<size_t>(before.row)]->trendReplyId, beforeId);
    EXPECT_NEAR(table->rectForRowAtIndexPath(before).y() - table->contentOffset().y, beforeY, 1e-6);
    checkShown("after the new first page");

    // A fresh page jumped into the middle: the row jumped to stays on screen while the replies above
    // it are measured, and stays where it is on the way back up.
    nav_->popViewControllerAnimated(false);
    settle();
    RZAutoCodingWarp::clearAllCache();
    page = openLongTrend();
    table = page->tableView();
    replies = page->replyList();
    const auto middle = kit::IndexPath::forRow(150, 3);
    table->scrollToRowAtIndexPath(middle, kit::TableViewScrollPosition::top, false);
    settle();
    // Rows between the top of the screen and the one jumped to are measured as they show, which
    // moves it down a little; the replies above the screen moved nothing.
    auto visible = table->indexPathsForVisibleRows();
    EXPECT_NE(std::find(visible.begin(), visible.end(), middle), visible.end());
    for (size_t i = 0; i < 150; ++i)
        EXPECT_GT(replies[i]->height, 0) << i;
    checkShown("after the jump");
    const double middleTop = table->rectForRowAtIndexPath(middle).y();
    while (table->contentOffset().y > table->minimumContentOffset().y) {
        table->setContentOffset({0, std::max(table->contentOffset().y - step, table->minimumContentOffset().y)}, false);
        settle();
        checkShown("up at " + std::to_string(table->contentOffset().y));
        EXPECT_NEAR(table->rectForRowAtIndexPath(middle).y(), middleTop, 1e-6);
    }
}

// Screens at the three widths: the detail page, its recommendations, guest mode and the reply sheet.
TEST_F(TrendDetailTest, Screenshots)
{
    auto saved = XQMarginManager::sharedInstance();
    std::string dir = TRENDS_SHOTS_DIR;
    auto shoot = [&](const std::string& name) {
        std::string path = dir + "/" + name + ".png";
        EXPECT_TRUE(kit::testing::screenshot(window_, path));
        EXPECT_EQ(kiv::test::placeholderPixels(path), 0) << name;
    };
    sandbox(kViewer);
    for (auto preset : {kit::Screen::Preset::compact, kit::Screen::Preset::standard, kit::Screen::Preset::large}) {
        kit::Screen::configureMain(preset);
        double w = kit::Screen::mainScreen().bounds().size.width;
        XQMarginManager::sharedInstance() = XQMarginManager(w);
        std::string suffix = "-" + std::to_string(static_cast<int>(w));
        openHostWindow();

        auto page = XQTrendsDetailViewController::initWithTrendsId(kDetailLongTrend);
        push(page);
        ASSERT_TRUE(waitFor([&] { return page->trendsModel() && page->replyList().size() >= 200; }));
        letPicturesArrive();
        settle();
        shoot("trend-detail" + suffix);

        // The likers' row at the top: their avatars, drawn by buttons at their own size.
        page->tableView()->scrollToRowAtIndexPath(kit::IndexPath::forRow(0, 1), kit::TableViewScrollPosition::top,
                                                  false);
        letPicturesArrive();
        settle();
        shoot("trend-detail-likers" + suffix);

        page->tableView()->scrollToRowAtIndexPath(kit::IndexPath::forRow(0, 2), kit::TableViewScrollPosition::top,
                                                  false);
        letPicturesArrive();
        shoot("trend-detail-replies" + suffix);
        auto cell = std::dynamic_pointer_cast<XQTrendsReplyCell>(
            page->cellForRowAtIndexPath(*page->tableView(), kit::IndexPath::forRow(1, 3)));
        cell->replyClickMore();
        settle();
        // The sheet lies in a window of its own, over the page.
        std::string sheetPath = dir + "/reply-sheet" + suffix + ".png";
        EXPECT_TRUE(kit::testing::screenshot(cell->actionSheetView()->shareWindow(), sheetPath));
        cell->actionSheetView()->hideActionSheet();
        settle();

        nextPage(*page, [&] { return page->replyList().size() == 230; });
        nextPage(*page, [&] { return page->recomPage() == 2; });
        auto table = page->tableView();
        table->scrollToRowAtIndexPath(kit::IndexPath::forRow(1, 4), kit::TableViewScrollPosition::top, false);
        page->scrollViewDidScroll(*table);
        advance(0.25);
        letPicturesArrive();
        settle();
        shoot("trend-detail-recommend" + suffix);
        nav_->popToRootViewControllerAnimated(false);
        settle();

        // List rows in the trend cell's list look.
        auto list = XQThredsListViewController::initWithType(0, 0, "");
        push(list);
        ASSERT_TRUE(waitFor([&] { return !list->dataSource()->modelArray().empty() && !list->isRequestFirstPage(); }));
        letPicturesArrive();
        shoot("trend-rows" + suffix);
        nav_->popToRootViewControllerAnimated(false);
        settle();
    }
    // Guest mode, logged out, opened with a model.
    KQUserManager::sharedInstance().logout();
    forEachScreenWidth([&](double w) {
        openHostWindow();
        auto model = std::make_shared<ATTrendModel>();
        model->trendId = 2002;
        auto page = XQTrendsDetailViewController::initWithTrendsModel(model, true);
        push(page);
        ASSERT_TRUE(waitFor([&] { return page->trendsDetailModel() != nullptr; }));
        letPicturesArrive();
        settle();
        shoot("trend-detail-guest-" + std::to_string(static_cast<int>(w)));
        nav_->popToRootViewControllerAnimated(false);
        settle();
    });
    XQMarginManager::sharedInstance() = saved;
}

} // namespace
} // namespace trends_test
