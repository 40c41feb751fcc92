// The everything tab of a goods page and its rows, opened as the program opens it (by route,
// against the sandbox's items): the row of each kind with its height at the three widths and the
// page it opens, likes and collects that a refusal takes back, the guest's login box, the review
// row's reply icon, and the rows' own rules (tiles and badge, verdicts, counts as words).
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Goods/GoodsFixture.h"

#include "Controller/Goods/XQGoodsAllViewController.h"
#include "Controller/Goods/XQGoodsDetailFrameViewController.h"
#include "Controller/Goods/XQGoodsReplyDetailController.h"
#include "Model/Routes/GoodsRoutes.h"
#include "View/Goods/XQGAllReplyCell.h"
#include "View/Goods/XQGIdentifyCell.h"
#include "View/Goods/XQGNewsCell.h"
#include "View/Goods/XQGPostsCell.h"
#include "View/Goods/XQGTrendsCell.h"
#include "View/Base/XQGoodsFavReplyView.h"
#include "api/goods/ATGoodsLabelListModel.h"
#include "core/KQUserManager.h"
#include "core/KQUtilToast.h"
#include "kit/net/HttpSession.h"
#include "kit/base/Text.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "sandbox/Router.h"
#include "sandbox/Server.h"
#include "ui/XQEnlargeEdgeButton.h"

namespace goods_test {
namespace {

using kiv_test::tapView;

constexpr int32_t kFeedMixedGoods = 3001; // reviews, trends, news, posts and requests, taken in turn
constexpr int32_t kFeedBareGoods = 3010;  // nothing linked

// A row number means the same thing to the table and to the list's modelArray(), so the helpers
// pass it between a record and its cell. Tests open the tab with openEverything(), find a row by
// kind, then scroll to it with shownCell() before touching it. Records and cells may be replaced
// when the list reloads, so they are fetched again after a wait that could have let one happen.
class GoodsFeedTest : public GoodsTest {
protected:
    void TearDown() override
    {
        // The guest test ends with the login box still presented.
        if (nav_ && nav_->presentedViewController())
            nav_->dismissViewController(false);
        GoodsTest::TearDown();
    }

    // The goods page of an id, its hint tapped away, its everything tab answered.
    std::shared_ptr<XQGoodsAllViewController> openEverything(int32_t goodsId)
    {
        XQGoodsDetailRoute route;
        route.goodsId = goodsId;
        push(ScreenRouter::shared().make(route));
        auto page = top<XQGoodsDetailFrameViewController>();
        if (!page)
            return nullptr;
        // The everything tab is the first of the page's tab controllers. The cast gives null if
        // something else sits there, and the function then returns null like its other failures.
        auto all = std::dynamic_pointer_cast<XQGoodsAllViewController>(page->mutilController()->viewControllers().at(0));
        if (!all || !waitForList(*all))
            return nullptr;
        dismissGoodsHint();
        // Every load the page started has answered: a late one would lay the rows out again under
        // the finger.
        if (!kiv_test::waitUntilQuiet())
            return nullptr;
        return all;
    }

    // The first row of a kind in the tab's rows, or -1.
    static int64_t firstRowOfType(XQGoodsAllViewController& all, int32_t type)
    {
        // The cast gives null for an entry that is not a ATGoodsLabelListModel, and such entries
        // are passed over. The index counts them all the same, so it stays valid for the table.
        const auto& rows = all.dataSource()->modelArray();
        for (size_t i = 0; i < rows.size(); ++i)
            if (auto row = rows[i].as<ATGoodsLabelListModel>(); row && row->type == type)
                return static_cast<int64_t>(i);
        return -1;
    }

    // Null when the row's cell is of another class than Cell, so the callers' ASSERT also checks
    // the kind of cell. Callers that handle several kinds ask for the base class instead.
    template <class Cell> std::shared_ptr<Cell> shownCell(XQGoodsAllViewController& all, int64_t row)
    {
        auto table = all.tableView();
        // At the top of the list's visible part: just under the header and tab bar that follow it.
        table->scrollToRowAtIndexPath({0, row}, kit::TableViewScrollPosition::top, false);
        // Order matters: scrolling moves the row into view, settling and laying out give it its
        // final frame, and only then is the cell asked for, so that a tap computed from it lands
        // where it is drawn.
        settle();
        window_->layoutIfNeeded();
        return std::dynamic_pointer_cast<Cell>(table->cellForRowAtIndexPath({0, row}));
    }

    // Reads the record the list holds now, so a pointer kept from before a reload may differ from
    // what this returns. The row has to exist: a -1 from firstRowOfType() must be ruled out first.
    static std::shared_ptr<ATGoodsLabelListModel> rowAt(XQGoodsAllViewController& all, int64_t row)
    {
        return all.dataSource()->modelArray().at(static_cast<size_t>(row)).as<ATGoodsLabelListModel>();
    }

    // The class name of the top screen.
    std::string topName() const
    {
        auto screen = nav_->topViewController();
        if (!screen)
            return std::string();
        // typeid on a reference to a polymorphic object gives its real class, not ViewController.
        const kit::ViewController& shown = *screen;
        return kit::typeName(typeid(shown));
    }

    // Satisfied by a toast that is already in the record, so clear the recent toasts before the
    // action whose message is awaited.
    bool waitForToast()
    {
        return waitFor([&] {
            runUntilIdle();
            return !KQUtil::recentToasts().empty();
        });
    }
};

TEST_F(GoodsFeedTest, EachKindHasItsRowAndHeightAtEveryWidth)
{
    struct Case {
        int32_t type;
        const char* identifier;
        // Takes the cell's width and gives the expected row height. A null pointer marks the
        // review row, whose height depends on its text.
        double (*height)(double w); // none: measured
    };
    const Case cases[] = {
        {1, "XQGReplyCellIdent", nullptr},
        {2, "XQGTrendsCellIdent", [](double w) { return w + 111; }},
        {3, "XQGNewsCellIdent", [](double w) { return w * 182 / 234 + 20; }},
        {4, "XQGPostsCellIdent", [](double) { return 65.0; }},
        {5, "XQGIdentifyCellIdent", [](double) { return 65.0; }},
    };
    forEachScreenWidth([&](int width) {
        auto all = openEverything(kFeedMixedGoods);
        ASSERT_TRUE(all);
        // Three columns share what is left after 24 points of margins and gaps. At a width of 375
        // that is 351 / 3 = 117, so a trend row is 117 + 111 = 228 high and a news row 117 * 182 /
        // 234 + 20 = 111.
        const double w = (width - 24) / 3.0;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.type);
            const int64_t row = firstRowOfType(*all, c.type);
            ASSERT_GE(row, 0);
            // Asked for as the base class so that one loop serves the five kinds; the reuse
            // identifier below tells them apart.
            auto cell = shownCell<XQGAllBaseCell>(*all, row);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->reuseIdentifier(), c.identifier);
            // Compared as floats because a third of the width is often not exact.
            EXPECT_FLOAT_EQ(cell->width(), static_cast<float>(w));
            const double height = all->tableView()->rectForRowAtIndexPath({0, row}).size.height;
            if (c.height) {
                EXPECT_NEAR(height, c.height(w), 1e-3);
                // The fixed kinds are finished here; what follows applies to the review row alone.
                continue;
            }
            // Measured once and kept in the review: avatar, a line of text, the reply icon.
            EXPECT_DOUBLE_EQ(rowAt(*all, row)->score.height, height);
            auto review = std::dynamic_pointer_cast<XQGAllReplyCell>(cell);
            ASSERT_TRUE(review);
            // Summed from top to bottom: 10 + 45 + 5 = 60 down to the text, 6 between text and
            // reply button, 10 below it and 0.5 for the separator. That is 76.5 plus the two
            // measured heights.
            const double expected = 10 + 45 + 5 + review->contentLabel()->frame().size.height + 6 +
                                    review->commentNumButton()->frame().size.height + 10 + 0.5;
            EXPECT_NEAR(height, expected, 0.5);
            EXPECT_NEAR(review->line()->frame().maxY(), height, 0.5) << "the separator closes the row";
        }
        // The next width opens a page of its own, so this one must not stay on the stack.
        nav_->popViewControllerAnimated(false);
    });
}

TEST_F(GoodsFeedTest, ARowOpensItsOwnPageAndTheReviewsReplyIconOpensItReadyToReply)
{
    auto all = openEverything(kFeedMixedGoods);
    ASSERT_TRUE(all);
    const std::pair<int32_t, const char*> cases[] = {
        {1, "XQGoodsReplyDetailController"}, {2, "XQTrendsDetailViewController"}, {3, "XQNewsContentViewController"},
        {4, "XQPostsDetailViewController"},  {5, "XQIdentifyDetailViewController"},
    };
    for (const auto& [type, screen] : cases) {
        SCOPED_TRACE(type);
        const int64_t row = firstRowOfType(*all, type);
        ASSERT_GE(row, 0);
        // The tap goes to the cell as a whole, which must open the page of its kind.
        ASSERT_TRUE(tapView(shownCell<XQGAllBaseCell>(*all, row)));
        settle();
        EXPECT_EQ(topName(), screen);
        // Null for the other four kinds, so these checks run for the review alone. A tap on the
        // row opens the review for reading, and it must be the one the row stands for.
        if (auto review = top<XQGoodsReplyDetailController>()) {
            EXPECT_FALSE(review->replyMode());
            EXPECT_EQ(review->scoreModel()->scoreId, rowAt(*all, row)->score.scoreId);
        }
        nav_->popViewControllerAnimated(false);
        settle();
    }

    const int64_t reviewRow = firstRowOfType(*all, 1);
    auto review = shownCell<XQGAllReplyCell>(*all, reviewRow);
    // Same screen as the row tap, but entered through the icon, which is what turns reply mode on.
    ASSERT_TRUE(review && tapView(review->commentNumButton()));
    settle();
    auto ready = top<XQGoodsReplyDetailController>();
    ASSERT_TRUE(ready);
    EXPECT_TRUE(ready->replyMode());
    nav_->popViewControllerAnimated(false);
    settle();

    // The avatar of a row with an author opens that member; the news cover opens nothing.
    auto post = shownCell<XQGPostsCell>(*all, firstRowOfType(*all, 4));
    ASSERT_TRUE(post && tapView(post->headerImageView()));
    settle();
    EXPECT_EQ(topName(), "XQMyPageViewController");
    nav_->popViewControllerAnimated(false);
    settle();
    // The stack's depth is noted because a cover that did open something would make it grow.
    const size_t depth = nav_->viewControllers().size();
    auto news = shownCell<XQGNewsCell>(*all, firstRowOfType(*all, 3));
    ASSERT_TRUE(news);
    kit::testing::tap(news->headerImageView()); // the cover takes the touch and does nothing with it
    settle();
    EXPECT_EQ(nav_->viewControllers().size(), depth);
}

TEST_F(GoodsFeedTest, LikesAndCollectsFlipAtOnceAndARefusalPutsThemBack)
{
    auto all = openEverything(kFeedMixedGoods);
    ASSERT_TRUE(all);
    struct Case {
        int32_t type;
        const char* add;
        const char* remove;
        // Name of the request parameter that carries the item's id; it differs with the kind.
        const char* idKey;
    };
    const Case cases[] = {
        {2, "/trend/addFav", "/trend/delFav", "trendId"},
        {3, "/users/addCollect", "/users/delCollect", "articleId"},
        {4, "/posts/fav", "/posts/delFav", "postsId"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.add);
        const int64_t row = firstRowOfType(*all, c.type);
        ASSERT_GE(row, 0);
        auto cell = shownCell<XQGAllBaseCell>(*all, row);
        ASSERT_TRUE(cell);
        auto bar = cell->favReplyView();
        kit::Object content = XQGoodsAllViewController::contentOf(rowAt(*all, row));
        // Reads the flag and the count of whichever kind the content is. It captures content by
        // reference, so once content is reassigned below, the same lambda reports on the new
        // record.
        auto counts = [&]() -> std::pair<int32_t, int32_t> {
            if (auto t = content.as<ATTrendModel>())
                return {t->isFav, t->fav};
            if (auto n = content.as<ATNewsModel>())
                return {n->isCollect, n->collectCount};
            auto p = content.as<ATPostsModel>();
            return {p->isFav, p->fav};
        };
        const auto before = counts();
        const int32_t count = before.second;
        // The row must start unliked, otherwise the first tap would send the removal instead.
        ASSERT_EQ(before.first, 0);

        // The checks in the callback belong to the tap itself and come before the test waits for
        // the answer: flag, count, label and icon have to change without it.
        ASSERT_TRUE(tapView(bar->favButton(), [&] {
            EXPECT_EQ(counts(), std::make_pair(1, count + 1));
            EXPECT_EQ(bar->favLabel()->text(), std::to_string(count + 1));
            EXPECT_EQ(bar->favButton()->imageForState(kit::ControlState::normal), kit::Image::named("news_faved"));
        }));
        // Sent and its answer handled (a bar waiting for an answer takes no second tap).
        ASSERT_TRUE(waitFor([&] {
            // Two conditions, because a logged request may still be waiting for its answer, and a
            // second tap in that time would be ignored.
            return !sent(c.add).empty() && kit::net::HttpSession::unfinishedTaskCount(c.add) == 0;
        }));
        ASSERT_TRUE(kiv_test::waitUntilQuiet());
        EXPECT_EQ(counts(), std::make_pair(1, count + 1)) << "an accepted like stays";
        const std::string id = sent(c.add).back()[c.idKey];

        // The row as it shows now: a reload of the list meanwhile gives it a new record, and maybe
        // another cell.
        cell = shownCell<XQGAllBaseCell>(*all, row);
        ASSERT_TRUE(cell);
        bar = cell->favReplyView();
        content = XQGoodsAllViewController::contentOf(rowAt(*all, row));
        ASSERT_EQ(counts(), std::make_pair(1, count + 1)) << "the server keeps the like";

        // The server refuses the removal (the item went away meanwhile): flag, count and bar go back.
        // Its answer is held until the flipped state has been looked at.
        auto held = std::make_shared<sandbox::Gate>();
        sandbox().server().setFault(c.remove, sandbox::Fault{.kind = sandbox::Fault::Kind::http404, .gate = held});
        KQUtil::clearRecentToasts();
        ASSERT_TRUE(tapView(bar->favButton()));
        // One request held at the gate means that the removal was sent and cannot have been
        // answered yet, so the flipped state below is stable to look at.
        ASSERT_TRUE(waitFor([&] { return held->held() == 1; }));
        EXPECT_EQ(counts(), std::make_pair(0, count));
        held->open();
        ASSERT_TRUE(waitFor([&] {
            runUntilIdle();
            // The flag going back to 1 is the sign that the refusal was handled; count, label and
            // bar are compared after that.
            return counts().first == 1;
        }));
        EXPECT_EQ(counts(), std::make_pair(1, count + 1));
        EXPECT_EQ(bar->favLabel()->text(), std::to_string(count + 1));
        EXPECT_TRUE(bar->faved());
        // Lifts the refusal and its gate from this path before the next kind is tried.
        sandbox().server().setFault(c.remove, sandbox::Fault{});
        EXPECT_FALSE(id.empty());
        advance(5); // the failure's toast goes away
        settle();
    }
}

// A like the server refuses while a quick unlike after it is on its way (refused as well, the trend
// never having been liked): whichever answer comes first, the row ends at what the server holds.
TEST_F(GoodsFeedTest, ARefusedLikeAfterAQuickUnlikeEndsAtWhatTheServerHolds)
{
    struct Case {
        const char* what;
        bool likeAnswersFirst;
    };
    for (const Case& c : {Case{"the refused like answers first", true}, Case{"the unlike answers first", false}}) {
        SCOPED_TRACE(c.what);
        auto all = openEverything(kFeedMixedGoods);
        ASSERT_TRUE(all);
        auto cell = shownCell<XQGTrendsCell>(*all, firstRowOfType(*all, 2));
        // The record is taken from the cell and held along with its bar, so the checks below
        // follow the same row through both answers.
        ASSERT_TRUE(cell && cell->tModel());
        auto trend = cell->tModel();
        auto bar = cell->favReplyView();
        ASSERT_EQ(trend->isFav, 0);
        const int32_t count = trend->fav;

        // Both routes refuse and change nothing in the store, so the truth on the server stays at
        // not liked with the starting count, whatever the order of the answers.
        sandbox().server().router().replace("GET", "/trend/addFav", sandbox::Access::login, [](sandbox::Context&) {
            return sandbox::Reply::fail(400, "操作太频繁");
        });
        sandbox().server().router().replace("GET", "/trend/delFav", sandbox::Access::login, [](sandbox::Context&) {
            return sandbox::Reply::fail(400, "还没有点赞");
        });
        // One gate per request lets the test choose which answer arrives first.
        auto likeGate = std::make_shared<sandbox::Gate>();
        auto unlikeGate = std::make_shared<sandbox::Gate>();
        sandbox().server().setFault("/trend/addFav", sandbox::Fault{.gate = likeGate});
        sandbox().server().setFault("/trend/delFav", sandbox::Fault{.gate = unlikeGate});
        KQUtil::clearRecentToasts();

        ASSERT_TRUE(tapView(bar->favButton(), [&] {
            EXPECT_EQ(std::make_pair(trend->isFav, trend->fav), std::make_pair(1, count + 1));
        }));
        // The like has to be on its way before the second tap, so that the two requests really
        // overlap.
        ASSERT_TRUE(waitFor([&] { return likeGate->held() == 1; }));
        ASSERT_TRUE(tapView(bar->favButton(), [&] {
            EXPECT_EQ(std::make_pair(trend->isFav, trend->fav), std::make_pair(0, count));
        }));
        ASSERT_TRUE(waitFor([&] { return unlikeGate->held() == 1; }));

        (c.likeAnswersFirst ? likeGate : unlikeGate)->open();
        // Each refusal brings one toast, so the number of toasts tells how many answers have been
        // handled.
        ASSERT_TRUE(waitFor([&] {
            runUntilIdle();
            return KQUtil::recentToasts().size() == 1;
        }));
        // Undoing each refusal blindly would show here: a refused like would take one more off and
        // give count - 1, a refused unlike would put the row back to liked with count + 1. While
        // the other answer is still out, the row has to stay as the last tap left it.
        EXPECT_EQ(std::make_pair(trend->isFav, trend->fav), std::make_pair(0, count)) << "the later answer to come";
        (c.likeAnswersFirst ? unlikeGate : likeGate)->open();
        ASSERT_TRUE(waitFor([&] {
            runUntilIdle();
            return KQUtil::recentToasts().size() == 2;
        }));
        auto toasts = KQUtil::recentToasts();
        // Looked up by content, because the order of the two messages changes with the case.
        EXPECT_NE(std::find(toasts.begin(), toasts.end(), "操作太频繁"), toasts.end());
        EXPECT_NE(std::find(toasts.begin(), toasts.end(), "还没有点赞"), toasts.end());
        EXPECT_EQ(std::make_pair(trend->isFav, trend->fav), std::make_pair(0, count)) << "never liked";
        EXPECT_FALSE(bar->faved());
        EXPECT_EQ(bar->favButton()->imageForState(kit::ControlState::normal), kit::Image::named("news_fav"));
        // A count of zero is shown as the control's word, not as a digit.
        EXPECT_EQ(bar->favLabel()->text(), count == 0 ? std::string("喜欢") : std::to_string(count));

        sandbox().server().clearFaults();
        nav_->popViewControllerAnimated(false);
        settle();
        // Lets the toasts run out on the test's clock before the second case counts its own.
        advance(2.5); // the toasts go
        settle();
    }
}

TEST_F(GoodsFeedTest, ARefusedLikeShowsTheServersMessage)
{
    auto all = openEverything(kFeedMixedGoods);
    ASSERT_TRUE(all);
    const int64_t row = firstRowOfType(*all, 2);
    auto cell = shownCell<XQGTrendsCell>(*all, row);
    ASSERT_TRUE(cell);
    // Id and count are read before the tap, while the row still shows what the list was loaded
    // with.
    const int32_t trendId = cell->tModel()->trendId;
    const int32_t before = cell->tModel()->fav;
    // The trend was deleted behind the page's back.
    sandbox().server().store().update("trend", [&](kit::Json& d) {
        kit::Json kept = kit::Json::array();
        for (const auto& t : d["trends"])
            if (t.value("trendId", 0) != trendId)
                kept.push_back(t);
        d["trends"] = kept;
    });
    KQUtil::clearRecentToasts();
    ASSERT_TRUE(tapView(cell->favReplyView()->favButton()));
    ASSERT_TRUE(waitForToast());
    // The wording is left open; what matters is that the refusal reaches the user as a message.
    EXPECT_FALSE(KQUtil::recentToasts().back().empty());
    EXPECT_EQ(cell->tModel()->isFav, 0);
    EXPECT_EQ(cell->tModel()->fav, before);
    EXPECT_FALSE(cell->favReplyView()->faved());
}

TEST_F(GoodsFeedTest, ATrendLinkedOnlyToTheItemIsLikedAndCollectedToo)
{
    auto all = openEverything(3009); // its trends and news are linked to it alone
    ASSERT_TRUE(all);
    // Trends and news use different requests, so both paths are tried.
    for (int32_t type : {2, 3}) {
        SCOPED_TRACE(type);
        auto cell = shownCell<XQGAllBaseCell>(*all, firstRowOfType(*all, type));
        ASSERT_TRUE(cell);
        auto bar = cell->favReplyView();
        ASSERT_FALSE(bar->faved());
        // Compared with the length before the tap, so earlier requests on the same path do not
        // satisfy the wait.
        const size_t before = sandbox().requestLog(type == 2 ? "/trend/addFav" : "/users/addCollect").size();
        ASSERT_TRUE(tapView(bar->favButton()));
        ASSERT_TRUE(waitFor([&] {
            return sandbox().requestLog(type == 2 ? "/trend/addFav" : "/users/addCollect").size() > before;
        }));
        // The wait above ends once the request is logged, which can be before its answer is
        // handled. This gives the answer time to arrive, because a refusal would turn the bar
        // back.
        waitForList(*all);
        EXPECT_TRUE(bar->faved()) << "accepted, not put back";
    }
}

TEST_F(GoodsFeedTest, AGuestsLikeOpensOnlyTheLoginBox)
{
    auto all = openEverything(kFeedMixedGoods);
    ASSERT_TRUE(all);
    // Logged out after the page has loaded, so the rows are there and the like is the first thing
    // the guest tries.
    KQUserManager::sharedInstance().logout();
    settle();
    auto cell = shownCell<XQGPostsCell>(*all, firstRowOfType(*all, 4));
    ASSERT_TRUE(cell);
    // The displayed text is kept instead of a number, since it may be the word for zero.
    const std::string shownCount = cell->favReplyView()->favLabel()->text();
    ASSERT_TRUE(tapView(cell->favReplyView()->favButton()));
    settle();
    auto presented = std::dynamic_pointer_cast<kit::NavigationController>(nav_->presentedViewController());
    ASSERT_TRUE(presented);
    auto login = presented->topViewController();
    ASSERT_TRUE(login);
    const kit::ViewController& shown = *login;
    const std::string name = kit::typeName(typeid(shown));
    // Part of the class name is enough: the test asks for a login screen without fixing which one.
    EXPECT_NE(name.find("Login"), std::string::npos) << name;
    EXPECT_EQ(cell->favReplyView()->favLabel()->text(), shownCount);
    EXPECT_FALSE(cell->favReplyView()->faved());
    // The tap stops at the login box: no like goes out that would have to be refused and taken
    // back.
    EXPECT_TRUE(sent("/posts/fav").empty());
}

TEST_F(GoodsFeedTest, AnEmptyItemShowsTheEmptyTextAndOddRowsTakeNoSpace)
{
    auto all = openEverything(kFeedBareGoods);
    ASSERT_TRUE(all);
    EXPECT_FALSE(all->emptyView()->isHidden());
    EXPECT_EQ(all->emptyView()->label()->text(), "空空如也");
    // The name ends in the item's id, 3010, which keeps the stored lists of different items apart.
    EXPECT_EQ(all->cacheFileName(), "vexor.XQGoodsAllViewController3010");

    // Type 0, a kind past 5 and a row without the record of its kind show nothing.
    auto row = [](int32_t type, int32_t id) {
        auto r = std::make_shared<ATGoodsLabelListModel>();
        r->type = type;
        r->trends.trendId = id;
        r->score.scoreId = id;
        return r;
    };
    EXPECT_TRUE(XQGoodsAllViewController::contentOf(row(0, 7)).isNil());
    EXPECT_TRUE(XQGoodsAllViewController::contentOf(row(9, 7)).isNil());
    EXPECT_TRUE(XQGoodsAllViewController::contentOf(row(2, 0)).isNil());
    EXPECT_TRUE(XQGoodsAllViewController::contentOf(row(3, 7)).isNil()) << "a news row without its news";
    // The counterpart to the empty cases: a trend row with a non-zero id gives its trend.
    auto trend = XQGoodsAllViewController::contentOf(row(2, 7)).as<ATTrendModel>();
    ASSERT_TRUE(trend);
    EXPECT_EQ(trend->trendId, 7);
}

// --- The rows' own rules, on rows made as the list makes them ---------------------------------------

TEST_F(GoodsFeedTest, TrendRowShowsUpToThreeTilesAVideosCoverAndTheBadge)
{
    auto cell = XQGTrendsCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, XQGTrendsCell::kReuseIdentifier);
    struct Case {
        int32_t type;
        size_t pictures;
        // Which of the three tiles are visible, from first to last.
        std::vector<bool> tiles;
        const char* badge; // none: hidden
    };
    // The badge gives the total once there are more pictures than tiles: 3 pictures fill the tiles
    // without it, 4 show three tiles and "共4张". A row of type 1 shows its cover alone and no
    // badge, even with 5 pictures.
    const Case cases[] = {
        {0, 0, {false, false, false}, nullptr},   {0, 3, {true, true, true}, nullptr},
        {0, 4, {true, true, true}, "共4张"},       {1, 5, {true, false, false}, nullptr},
        {0, 1, {true, false, false}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pictures);
        auto trend = std::make_shared<ATTrendModel>();
        trend->trendId = 1;
        trend->type = c.type;
        // Set in each case, so it is the type and not the presence of a video address that decides
        // between cover and tiles.
        trend->videoUrl = "http://127.0.0.1:9/v.mp4";
        trend->images.resize(c.pictures);
        // The same cell is filled again for each case, as happens when a table reuses cells, so
        // tiles and badge left by the previous case have to be reset.
        cell->fillModel(kit::Object(trend));
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(!cell->imageArray()[i]->isHidden(), c.tiles[i]) << i;
        EXPECT_EQ(!cell->totalLabel()->isHidden(), c.badge != nullptr);
        if (c.badge)
            EXPECT_EQ(cell->totalLabel()->text(), c.badge);
        // The height follows from the width alone: with no picture the row is as high as with
        // four.
        EXPECT_NEAR(cell->cellHeight(), cell->width() + 111, 1e-9);
    }
}

TEST_F(GoodsFeedTest, IdentifyRowSaysTheVerdictInWords)
{
    auto cell = XQGIdentifyCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, XQGIdentifyCell::kReuseIdentifier);
    // Values outside 0 to 4, here 7 and -1, give an empty text instead of a wrong verdict.
    const std::pair<int32_t, const char*> cases[] = {
        {0, "未鉴定"}, {1, "鉴定为真"}, {2, "鉴定为假"}, {3, "待补图"}, {4, "无法鉴定"}, {7, ""}, {-1, ""},
    };
    for (const auto& [question, text] : cases) {
        auto identify = std::make_shared<ATIdentifyModel>();
        identify->identifyId = 1;
        identify->question = question;
        identify->title = "求鉴定";
        cell->fillModel(kit::Object(identify));
        EXPECT_EQ(cell->statusLabel()->text(), text) << question;
    }
    EXPECT_DOUBLE_EQ(cell->cellHeight(), 65);
}

TEST_F(GoodsFeedTest, CountsReadAsTheControlsWordAtZero)
{
    auto bar = XQGoodsFavReplyView::initWithFrame({});
    EXPECT_EQ(bar->replyLabel()->text(), "评论");
    EXPECT_EQ(bar->favLabel()->text(), "喜欢");
    // One like, twelve replies, already liked. The first tap below therefore goes from 1 to 0 and
    // shows the word again; the second goes back to 1 with the filled icon.
    bar->refreshFav(1, 12, true);
    EXPECT_EQ(bar->replyLabel()->text(), "12");
    // A bar of no row, in the window: a tap still changes its own display.
    root_->view()->addSubview(bar);
    bar->setFrame({100, 300, 160, 20});
    // The bar needs its frame laid out in the window before a tap can be aimed at its button.
    window_->layoutIfNeeded();
    ASSERT_TRUE(tapView(bar->favButton()));
    EXPECT_EQ(bar->favLabel()->text(), "喜欢");
    EXPECT_FALSE(bar->faved());
    ASSERT_TRUE(tapView(bar->favButton()));
    EXPECT_EQ(bar->favLabel()->text(), "1");
    EXPECT_EQ(bar->favButton()->imageForState(kit::ControlState::normal), kit::Image::named("news_faved"));

    auto review = XQGAllReplyCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, XQGAllReplyCell::kReuseIdentifier);
    auto score = std::make_shared<ATScoreModel>();
    score->scoreId = 1;
    score->replyNum = 0;
    review->fillModel(kit::Object(score));
    EXPECT_EQ(review->commentNumLabel()->text(), "评论");
    score->replyNum = 12;
    // The changed count is shown by filling the cell again with the same record, so a fill must
    // not skip a record it already has.
    review->fillModel(kit::Object(score));
    EXPECT_EQ(review->commentNumLabel()->text(), "12");

    auto post = XQGPostsCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, XQGPostsCell::kReuseIdentifier);
    auto posts = std::make_shared<ATPostsModel>();
    posts->postsId = 1;
    post->fillModel(kit::Object(posts));
    // Views differ from likes and replies: at zero the number stays, followed by its word.
    EXPECT_EQ(post->readLabel()->text(), "0 浏览");
}

TEST_F(GoodsFeedTest, TheLikeButtonTakesTouchesAroundIt)
{
    auto all = openEverything(kFeedMixedGoods);
    ASSERT_TRUE(all);
    auto cell = shownCell<XQGPostsCell>(*all, firstRowOfType(*all, 4));
    ASSERT_TRUE(cell);
    // The coordinates below are computed from the current frames, so the layout has to be up to
    // date first.
    window_->layoutIfNeeded();
    auto button = cell->favReplyView()->favButton();
    // Converting to no view gives window coordinates, which is what tapping at a point of the
    // window needs.
    const kit::Rect frame = button->convertRect(button->bounds(), nullptr);
    // 20 pt above the button, still inside the row: the like button takes it.
    kit::testing::tapAt(window_, {frame.midX(), frame.minY() - 20});
    // Enough for the flip, which does not wait for the server's answer.
    runUntilIdle();
    EXPECT_TRUE(cell->favReplyView()->faved());
}

} // namespace
} // namespace goods_test
