// The goods page opened as the program opens it (by route, with the sandbox's items): the header
// filled from the first page, header and tab bar following a scrolled list, tab switches, want and
// its refusal, the guest's login box, the reviews tab and a review's page.
#include <algorithm>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Goods/GoodsFixture.h"

#include "Controller/Goods/XQAppraiseViewController.h"
#include "Controller/Goods/XQGoodsAllViewController.h"
#include "Controller/Goods/XQGoodsDetailFrameViewController.h"
#include "Controller/Goods/XQGoodsFamilyTabs.h"
#include "Controller/Goods/XQGoodsReplyDetailController.h"
#include "Controller/Goods/XQGoodsReplyViewController.h"
#include "Model/Routes/GoodsRoutes.h"
#include "View/Goods/XQGoodsDetailCell.h"
#include "View/Base/XQLinkGoodsButton.h"
#include "View/Goods/XQGoodsReplyCell.h"
#include "Controller/Trends/XQTrendsDetailViewController.h"
#include "View/Base/XQTextImageView.h"
#include "View/Trends/XQTrendsNewestListCell.h"
#include "api/trend/ATTrendModel.h"
#include "api/posts/ATPostsModel.h"
#include "api/identify/ATIdentifyModel.h"
#include "View/Goods/XQScoreReplyCell.h"
#include "Tools/Compose/KQPostReplyViewController.h"
#include "api/client/ATInitModel.h"
#include "core/XQDefaultModel.h"
#include "core/KQUserManager.h"
#include "core/KQUtilToast.h"
#include "core/XQHttpManager.h"
#include "kit/base/Json.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/Text.h"
#include "kit/base/UserDefaults.h"
#include "kit/graphics/Image.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/BlurView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextView.h"
#include "sandbox/Router.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"
#include "ui/XQEnlargeEdgeButton.h"
#include "ui/XQNavgationBar.h"

namespace goods_test {
namespace {

using kiv_test::tapView;

// Its counts set the figures the tests expect: the 26 reviews are the header's "26", and ten of
// them make the first page of the reviews tab. A change to the sandbox's data for this item must
// be carried into those checks.
constexpr int32_t kRichGoods = 3009;  // 26 reviews, 32 trends, 12 news, 12 requests
constexpr int32_t kBareGoods = 3010;  // nothing linked
// A review of kRichGoods, so openReview sends both ids together. Its first page holds 20 replies
// and leaves 25 for later pages.
constexpr int32_t kReviewWithMany = 3223; // 45 replies

// Opens goods pages and drives their tabs. openById routes to a page, openRichPage adds the first
// load and clears the hint, and openReviews goes on to the second tab. Tab indexes used throughout
// are 0 everything, 1 reviews, 2 trends, 3 news, 4 topic and 5 identify. Screens are made through
// the router that SetUp filled, so a test here also covers the route's registration.
class GoodsPageTest : public GoodsTest {
protected:
    // A failed ASSERT leaves the test body at once, possibly with a login box or composer still
    // presented. It is taken down first, without animation, so that the base class settles and
    // resets the router with no screen on top.
    void TearDown() override
    {
        // The stack is tested for null because TearDown also runs after a SetUp that failed before
        // openHostWindow.
        if (nav_ && nav_->presentedViewController())
            nav_->dismissViewController(false);
        GoodsTest::TearDown();
    }

    // The goods page of an id with a title, as the news list and the message centre open it.
    std::shared_ptr<XQGoodsDetailFrameViewController> openById(int32_t goodsId, const std::string& title = "")
    {
        XQGoodsDetailRoute route;
        route.goodsId = goodsId;
        route.title = title;
        push(ScreenRouter::shared().make(route));
        auto page = top<XQGoodsDetailFrameViewController>();
        // EXPECT, not ASSERT, because ASSERT can't be used in a function that returns a value. The
        // test goes on with a null page, so callers check the result before using it.
        EXPECT_TRUE(page);
        return page;
    }

    // Finds a tab's controller by its position in the pager. The cast gives null when the tab at
    // that index is of another class, so a reordering of the tabs shows up as a failed check in
    // the tests that test the pointer.
    template <class Tab> std::shared_ptr<Tab> tab(XQGoodsDetailFrameViewController& page, size_t index)
    {
        return std::dynamic_pointer_cast<Tab>(page.mutilController()->viewControllers().at(index));
    }

    // The rich goods item's page once its everything tab has its first page and the first-use hint
    // is gone; none when the page or its list did not come.
    std::shared_ptr<XQGoodsDetailFrameViewController> openRichPage()
    {
        // The list is waited for before the hint is tapped away. A null page is caught by the
        // first half of the condition, before the page is dereferenced.
        auto page = openById(kRichGoods);
        if (!page || !waitForList(*tab<XQGoodsAllViewController>(*page, 0)))
            return nullptr;
        // Without this the hint would still cover the window and take the first tap that a test
        // means for the page.
        dismissGoodsHint();
        return page;
    }

    // The reviews tab of `page`, tapped and loaded; none when its list did not come.
    std::shared_ptr<XQGoodsReplyViewController> openReviews(XQGoodsDetailFrameViewController& page)
    {
        // The tab is tapped rather than only loaded, so that its list is the one shown and the
        // header answers to its scrolling.
        tapTab(page, "点评");
        auto reviews = tab<XQGoodsReplyViewController>(page, 1);
        // The null test must stand first, since waitForList takes a reference.
        return reviews && waitForList(*reviews) ? reviews : nullptr;
    }

    // Taps the tab bar's title and lets the pager come to rest on that tab.
    void tapTab(XQGoodsDetailFrameViewController& page, const std::string& title)
    {
        EXPECT_TRUE(tapView(kit::testing::findViewByText(page.tabView(), title)));
        // The two rounds are both needed. The header's slide starts only once the pager has come
        // to rest, so the first half second ends the pager's movement and the second outlasts the
        // header's 0.25 s. A test that must watch the slide itself taps the title directly
        // instead.
        advance(0.5); // the pager's slide, then the header's
        settle();
        advance(0.5);
        settle();
    }

    // The list scrolled to `d` points past its rest position, as a finger leaves it.
    static void scrollTo(kit::TableView& table, double d)
    {
        // A list at rest has the negative offset -kGoodsDetailHeaderHeight, which leaves room for
        // the header above its first row. Adding d to it makes 0 mean rest, 50 mean fifty points
        // up, and -40 a pull down below rest.
        table.setContentOffset({0, d - kGoodsDetailHeaderHeight});
    }

    // The shown number of the want control.
    static std::string wantCount(XQGoodsDetailFrameViewController& page) { return page.headerView()->wantNumLabel()->text(); }

    // The checks compare the image pointers, so they rely on the same name giving the same image
    // object each time.
    std::shared_ptr<kit::Image> named(const char* name) { return kit::Image::named(name); }
};

TEST_F(GoodsPageTest, OpenedByIdShowsTheTitleThenTheFirstPageFillsHeaderAndBar)
{
    XQGoodsDetailRoute route;
    route.goodsId = kRichGoods;
    route.title = "熊猫";
    // Made through the router but not pushed yet. Loading the view alone lets the labels be read
    // in their first state, with the route's title and zero counts, before the item's data
    // replaces them.
    auto page = std::dynamic_pointer_cast<XQGoodsDetailFrameViewController>(ScreenRouter::shared().make(route));
    ASSERT_TRUE(page);
    page->view();
    EXPECT_EQ(page->headerView()->titleLabel()->text(), "熊猫") << "the given title until the item loads";
    EXPECT_EQ(wantCount(*page), "0");
    EXPECT_EQ(page->headerView()->ownedNumLabel()->text(), "0");
    push(page);

    auto all = tab<XQGoodsAllViewController>(*page, 0);
    ASSERT_TRUE(waitForList(*all));
    auto firsts = sent("/goods/detailInfo");
    ASSERT_FALSE(firsts.empty());
    // Looks for the request by its type instead of taking the first one, because the pager may
    // load the neighbouring tab as well. The lambda takes a non-const reference since operator[]
    // of std::map can't be used on a const map.
    auto everything = std::find_if(firsts.begin(), firsts.end(), [](auto& p) { return p["type"] == "0"; });
    ASSERT_NE(everything, firsts.end());
    EXPECT_EQ((*everything)["goodsId"], "3009");
    EXPECT_EQ((*everything)["lastId"], "");
    EXPECT_EQ(page->headerView()->titleLabel()->text(), "Nike Dunk Low 熊猫");
    EXPECT_EQ(page->customBar()->titleLabel()->text(), "Nike Dunk Low 熊猫");
    EXPECT_EQ(wantCount(*page), "40");
    EXPECT_EQ(page->headerView()->ownedNumLabel()->text(), "26");
    // The header and the bar show a longer name than the record holds. This catches a change that
    // writes the composed name back into the page's own model.
    EXPECT_EQ(page->goodsModel().title, "Dunk Low 熊猫") << "naming works on a copy";

    // At rest: header 0-235, tab bar 235-275, the lists from 275; the bar clear, "换封面" shown.
    EXPECT_EQ(page->topContainerView()->frame(), (kit::Rect{0, 0, 375, 275}));
    // The tab bar is the lower part of the container: 235 + 40 = 275, which is also where the
    // pager starts. The three figures have to move together.
    EXPECT_EQ(page->tabView()->frame(), (kit::Rect{0, 235, 375, 40}));
    EXPECT_DOUBLE_EQ(page->mutilController()->view()->frame().origin.y, 275);
    EXPECT_DOUBLE_EQ(page->customBar()->bgView()->alpha(), 0);
    EXPECT_DOUBLE_EQ(page->editButton()->alpha(), 1);
    // The item's id is part of the record's name, so two goods items never share a kept first
    // page.
    EXPECT_EQ(all->cacheFileName(), "vexor.XQGoodsAllViewController3009");
}

TEST_F(GoodsPageTest, HeaderAndTabBarFollowAScrolledListUntilTheTabBarRestsUnderTheBar)
{
    auto page = openRichPage();
    ASSERT_TRUE(page);
    auto reviews = openReviews(*page);
    ASSERT_TRUE(reviews);
    auto table = reviews->tableView();
    table->layoutIfNeeded();
    // The cases below scroll as far as 300 points. A list too short to scroll leaves the header
    // where it is, as the topic tab shows further down, so without this height the expected
    // positions could not be reached.
    ASSERT_GT(table->contentSize().height, 700) << "ten measured reviews fill the screen";

    // containerY is -d held between -171 and 0, and pagerY is 275 + containerY. For d = 50 that is
    // -50 and 225; for d = 171 and 300 alike it is -171 and 104. The tab bar then rests at 235 -
    // 171 = 64, directly above the pager at 104. alpha is the bar's background, which is half
    // visible at 50 and full by 171.
    struct Case {
        double d, containerY, pagerY, alpha;
    };
    // The order matters at the end. After the header has been pushed to its limit, -40 checks that
    // a pull down doesn't drag it below its place, and the closing 0 puts the page at rest for the
    // tab bar check after the loop.
    for (const Case& c : {Case{50, -50, 225, 0.5}, Case{171, -171, 104, 1}, Case{300, -171, 104, 1},
                          Case{-40, 0, 275, 0}, Case{0, 0, 275, 0}}) {
        SCOPED_TRACE(c.d);
        scrollTo(*table, c.d);
        settle();
        EXPECT_DOUBLE_EQ(page->topContainerView()->frame().origin.y, c.containerY);
        EXPECT_DOUBLE_EQ(page->mutilController()->view()->frame().origin.y, c.pagerY);
        EXPECT_DOUBLE_EQ(page->customBar()->bgView()->alpha(), c.alpha);
        // The cover button fades out as the bar fades in, so the two alphas add up to 1 at each
        // position.
        EXPECT_DOUBLE_EQ(page->editButton()->alpha(), 1 - c.alpha);
        // The list stays put on the screen while its page moves.
        EXPECT_DOUBLE_EQ(page->mutilController()->view()->frame().origin.y + table->frame().origin.y, 0);
    }
    // A null target converts to window coordinates, so this checks where the tab bar is seen and
    // not just its frame within the container.
    EXPECT_EQ(page->tabView()->convertRect(page->tabView()->bounds(), nullptr).origin.y, 235);

    // On the topic tab (no posts linked: a short list), the header stays where the reviews left
    // it; and a scrolled list shown again slides it to its own offset in 0.25 s.
    scrollTo(*table, 80);
    settle();
    tapTab(*page, "话题");
    ASSERT_TRUE(waitForList(*tab<XQGoodsTopicViewController>(*page, 4)));
    EXPECT_DOUBLE_EQ(page->topContainerView()->frame().origin.y, -80) << "a short list never moves the header";
    tapTab(*page, "点评");
    EXPECT_DOUBLE_EQ(page->topContainerView()->frame().origin.y, -80);
    // There is no settle between the scroll and the check: while a list is being scrolled the
    // header has to follow within the same call, with no animation. Only a tab switch slides it.
    scrollTo(*table, 20);
    EXPECT_DOUBLE_EQ(page->topContainerView()->frame().origin.y, -20);
}

TEST_F(GoodsPageTest, TabTitlesRecordTheirEventsAndIgnoreNothingElse)
{
    auto page = openRichPage();
    ASSERT_TRUE(page);
    struct Case {
        const char* title;
        const char* value; // none for the everything tab
    };
    // The everything tab is already shown when the page opens, so it comes last, where tapping it
    // is a real switch back.
    for (const Case& c : {Case{"点评", "comment"}, Case{"动态", "trends"}, Case{"资讯", "news"}, Case{"话题", "topic"},
                          Case{"鉴定", "identify"}, Case{"全部", nullptr}}) {
        SCOPED_TRACE(c.title);
        // Marks where this tap's records begin. Opening the page and the earlier taps have
        // recorded events of their own.
        const size_t before = analyticsRecords().size();
        tapTab(*page, c.title);
        auto records = analyticsRecords();
        std::vector<std::string> values;
        // Only goodsModule events are gathered, so other events recorded by the switch don't
        // disturb the count. Comparing whole vectors also fails when a tap records its event
        // twice.
        for (size_t i = before; i < records.size(); ++i)
            if (records[i].value("event", "") == "goodsModule")
                values.push_back(records[i]["attributes"].value("version_2", ""));
        if (c.value)
            EXPECT_EQ(values, std::vector<std::string>{c.value});
        else
            EXPECT_TRUE(values.empty());
    }
    // Valid indexes run from 0 to 5, so 6 and -1 are the nearest values outside on either side.
    // Nothing is asserted afterwards; the calls have to return without harm.
    page->updateScrollOrigin(6);  // outside the tabs: nothing happens
    page->updateScrollOrigin(-1);
}

// Each of the four family tabs asks its own type for the item, keeps its first page under its
// own record, and asks a later page by the last id when its list is scrolled to the end.
TEST_F(GoodsPageTest, FamilyTabsAskTheirTypeKeepTheirRecordAndPageByTheLastId)
{
    auto page = openRichPage();
    ASSERT_TRUE(page);
    // type is the value sent to the server and record the name of the kept first page. For these
    // four tabs the type equals the tab's index.
    struct Case {
        const char* title;
        size_t index;
        const char* type;
        const char* record;
        bool pages; // dragged past its end for a later page (the trends tab, the longest)
    };
    for (const Case& c : {Case{"动态", 2, "2", "vexor.XQGoodsTrendsViewController3009", true},
                          Case{"资讯", 3, "3", "vexor.XQGoodsNewsViewController3009", false},
                          Case{"话题", 4, "4", "vexor.XQGoodsTopicViewController3009", false},
                          Case{"鉴定", 5, "5", "vexor.XQGoodsIdentifyViewController3009", false}}) {
        SCOPED_TRACE(c.title);
        tapTab(*page, c.title);
        // Cast to the base class the four tabs share, so that one loop body can drive them all.
        auto list = tab<XQGoodsDetailSubViewController>(*page, c.index);
        ASSERT_TRUE(list && waitForList(*list));
        // The pager loads the tab beside the one shown too (it may have asked already): this
        // tab's first request.
        auto asked = sent("/goods/detailInfo");
        // The earliest request of this type is the one for the first page, which has an empty
        // lastId. Taking the newest could pick up a later page.
        auto first = std::find_if(asked.begin(), asked.end(),
                                  [&](auto& p) { return p["type"] == c.type; });
        ASSERT_NE(first, asked.end());
        EXPECT_EQ((*first)["goodsId"], "3009");
        EXPECT_EQ((*first)["lastId"], "");
        EXPECT_EQ(list->cacheFileName(), c.record);
        if (!c.pages)
            continue;
        // Read before the drag, as the later page must add to these rows and not replace them.
        const size_t rows = list->dataSource()->modelArray().size();
        auto table = list->tableView();
        table->layoutIfNeeded();
        // A finger drags the list's end up past the bottom of the screen.
        table->setContentOffset({0, std::max(0.0, table->contentSize().height - table->bounds().size.height)});
        settle();
        const double x = kit::Screen::mainScreen().bounds().size.width / 2;
        // A drag up the middle of the screen, 300 points in 0.3 s. Setting the offset beforehand
        // only brings the end of the list to the bottom edge; the finger has to pull past it to
        // ask for more.
        kit::testing::drag(window_, {x, 560}, {x, 260}, 0.3);
        // Waits for the request itself before waiting for the list. waitForList is satisfied when
        // nothing is in flight, so called alone it could return before the new request had
        // started.
        ASSERT_TRUE(waitFor([&] {
            runUntilIdle();
            auto now = sent("/goods/detailInfo");
            // Skips the requests counted before the drag, so the first page's request of the same
            // type can't be mistaken for the new one.
            return std::any_of(now.begin() + static_cast<long>(asked.size()), now.end(),
                               [&](auto& p) { return p["type"] == c.type; });
        }));
        ASSERT_TRUE(waitForList(*list));
        auto now = sent("/goods/detailInfo");
        auto next = std::find_if(now.begin() + static_cast<long>(asked.size()), now.end(),
                                 [&](auto& p) { return p["type"] == c.type; });
        ASSERT_NE(next, now.end());
        EXPECT_NE((*next)["lastId"], "") << "a later page by the last id";
        EXPECT_GT(list->dataSource()->modelArray().size(), rows);
    }
}

// A trend's linked goods card, tapped on the trend's page, opens that item's goods page.
TEST_F(GoodsPageTest, ATrendsLinkedGoodsCardOpensTheGoodsPage)
{
    push(ScreenRouter::shared().make("XQTrendsDetailViewController", {{"trendId", 2001}})); // linked to 3001
    auto trend = nav_->topViewController();
    ASSERT_TRUE(trend);
    // The page has to be quiet before its views are searched, because the card belongs to the
    // trend's loaded content.
    ASSERT_TRUE(kiv_test::waitUntilQuiet());
    settle();
    auto cards = kit::testing::findViewsOfClass<XQLinkGoodsButton>(trend->view());
    ASSERT_FALSE(cards.empty());
    auto card = cards.front();
    ASSERT_TRUE(card->goodsModel());
    EXPECT_EQ(card->goodsModel()->goodsId, 3001);
    // Scrolled into view where the member sees it.
    for (auto up = card->superview(); up; up = up->superview())
        if (auto scroll = std::dynamic_pointer_cast<kit::ScrollView>(up)) {
            // Puts the card 200 points below the top edge of the nearest scroll view around it.
            // The max keeps the offset from going above the start of the content: with no inset, a
            // card at 150 would ask for -50 and gets 0.
            const kit::Rect inScroll = card->convertRect(card->bounds(), scroll.get());
            scroll->setContentOffset({0, std::max(-scroll->contentInset().top, inScroll.origin.y - 200)});
            break;
        }
    settle();
    ASSERT_TRUE(tapView(card));
    settle();
    auto page = top<XQGoodsDetailFrameViewController>();
    ASSERT_TRUE(page) << "the goods page";
    // The trend page has a card for 3001, and the page it opens must carry that same id. The
    // sandbox's trend 2001 is what ties the two together.
    EXPECT_EQ(page->goodsId(), 3001);
}

// The topic and identify tabs share one 65 pt compact row: a post's likes and replies, a request's
// time and verdict in words; a row opens its post or request and is recorded.
TEST_F(GoodsPageTest, TopicAndIdentifyTabsShowTheirCompactRowAndOpenIt)
{
    auto page = openById(3001); // 33 posts and 2 requests linked
    ASSERT_TRUE(page && waitForList(*tab<XQGoodsAllViewController>(*page, 0)));
    dismissGoodsHint();
    // typeid on a reference to a polymorphic object gives its actual class, so the lambda names
    // whatever screen is on top. Comparing names lets the cases below list their target screens as
    // plain text.
    auto name = [&] {
        const kit::ViewController& shown = *nav_->topViewController();
        return kit::typeName(typeid(shown));
    };
    struct Case {
        const char* title;
        size_t index;
        const char* opens;
        const char* event;
    };
    for (const Case& c : {Case{"话题", 4, "XQPostsDetailViewController", "topicCell"},
                          Case{"鉴定", 5, "XQIdentifyDetailViewController", "identifyCell"}}) {
        SCOPED_TRACE(c.title);
        tapTab(*page, c.title);
        // The cast to the shared base class is enough here; what kind of row the tab holds is
        // found out from its first model further down.
        auto list = tab<XQGoodsDetailSubViewController>(*page, c.index);
        ASSERT_TRUE(list && waitForList(*list));
        auto table = list->tableView();
        table->layoutIfNeeded();
        // The braces are section and row. The cell exists only once the table has been laid out,
        // which is why layoutIfNeeded comes before it.
        auto cell = std::dynamic_pointer_cast<XQGoodsDetailCell>(table->cellForRowAtIndexPath({0, 0}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->reuseIdentifier(), "XQTopicGoodsIdent");
        EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({0, 0}).size.height, 65);
        // The separator's lower edge meets the lower edge of the 65 point row, so neither a gap
        // nor a cut line shows between rows.
        EXPECT_DOUBLE_EQ(cell->line()->frame().maxY(), 65);
        const auto& first = list->dataSource()->modelArray().front();
        // as gives nothing when the row holds another kind of model. The topic tab therefore takes
        // this branch and the identify tab the other, and the ASSERT there fails for a row that is
        // neither.
        if (auto post = first.as<ATPostsModel>()) {
            EXPECT_EQ(cell->titleLabel()->text(), post->content);
            EXPECT_EQ(cell->subLabel()->text(), std::to_string(post->fav) + "人点赞");
            EXPECT_EQ(cell->sub2Label()->text(), std::to_string(post->reply) + "人回复");
        } else {
            auto request = first.as<ATIdentifyModel>();
            ASSERT_TRUE(request);
            EXPECT_EQ(cell->titleLabel()->text(), request->title);
            EXPECT_EQ(cell->subLabel()->text(), request->formatTime);
            EXPECT_EQ(cell->sub2Label()->text(), XQGoodsDetailCell::verdictText(request->question));
        }
        // Counted after the tab switch, which records an event of the same name. The check that
        // follows would otherwise be met by the switch and not by the row.
        const size_t before = analyticsRecords().size();
        ASSERT_TRUE(tapView(cell));
        settle();
        EXPECT_EQ(name(), c.opens);
        auto records = analyticsRecords();
        ASSERT_GT(records.size(), before);
        EXPECT_EQ(records.back().value("event", ""), "goodsModule");
        EXPECT_EQ(records.back()["attributes"].value("version_2", ""), c.event);
        nav_->popViewControllerAnimated(false);
        settle();
    }

    // The row's own words: counts straight before their words, verdicts 0 to 4, nothing outside.
    auto row = XQGoodsDetailCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "XQTopicGoodsIdent");
    // A cell made outside any table and filled by hand, so values the sandbox may not contain can
    // be tried. Zero likes are written out as "0人点赞", unlike a reply's like count, which stays
    // blank at zero.
    ATPostsModel post;
    post.fav = 0;
    post.reply = 3;
    row->fillModel(post);
    EXPECT_EQ(row->subLabel()->text(), "0人点赞");
    EXPECT_EQ(row->sub2Label()->text(), "3人回复");
    // The last pair, 7, lies outside the known range and must give an empty text rather than a
    // wrong verdict or an old one left in the cell.
    const std::pair<int32_t, const char*> verdicts[] = {{0, "未鉴定"}, {1, "鉴定为真"}, {2, "鉴定为假"},
                                                        {3, "待补图"}, {4, "无法鉴定"}, {7, ""}};
    for (const auto& [question, text] : verdicts) {
        ATIdentifyModel request;
        request.question = question;
        row->fillIdentifyModel(request);
        EXPECT_EQ(row->sub2Label()->text(), text) << question;
    }
}

// The trends tab shows three trends a row; a picture opens its own trend.
TEST_F(GoodsPageTest, TheTrendsTabsPicturesOpenTheirOwnTrend)
{
    auto page = openRichPage();
    ASSERT_TRUE(page);
    tapTab(*page, "动态");
    auto trends = tab<XQGoodsTrendsViewController>(*page, 2);
    ASSERT_TRUE(trends && waitForList(*trends));
    const size_t count = trends->dataSource()->modelArray().size();
    auto table = trends->tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), static_cast<int64_t>((count + 2) / 3));
    // The count divided by three and rounded up: 20 trends give (20 + 2) / 3 = 7 rows, the last
    // one partly filled. Plain division would lose that last row.
    table->layoutIfNeeded();
    auto row = std::dynamic_pointer_cast<XQTrendsNewestListCell>(table->cellForRowAtIndexPath(kit::IndexPath::forRow(1, 0)));
    ASSERT_TRUE(row);
    // The second row starts at model 1 * 3 = 3, so its picture 1 is model 4. Both indexes are off
    // the edge of the grid, so a mix-up of row and column can't give the right trend by chance.
    auto fifth = trends->dataSource()->modelArray().at(4).as<ATTrendModel>();
    ASSERT_TRUE(fifth);
    ASSERT_TRUE(tapView(std::static_pointer_cast<kit::View>(row->threeImageView(1))));
    settle();
    ASSERT_NE(nav_->topViewController(), page);
    auto detail = std::dynamic_pointer_cast<XQTrendsDetailViewController>(nav_->topViewController());
    ASSERT_TRUE(detail) << "the trend page";
    ASSERT_TRUE(detail->trendsModel());
    EXPECT_EQ(detail->trendsModel()->trendId, fifth->trendId) << "row 2's second picture is the fifth trend";
}

// Seven trends make three rows of three, three and one.
TEST_F(GoodsPageTest, SevenTrendsMakeThreeRows)
{
    // Three more of the sample trends linked to item 3001 (four are already): seven.
    sandbox().server().store().update("trend", [](kit::Json& d) {
        // The goods link is read from a trend that already has one and copied unchanged, so the
        // new links have the form the server uses.
        kit::Json link;
        for (const auto& t : d["trends"])
            if (t.value("trendId", 0) == 2001)
                link = t["goods"];
        // A second pass, because the trend that supplies the link may stand after those that
        // receive it. The store is changed before the page is opened, since the tabs load from it.
        for (auto& t : d["trends"])
            if (int id = t.value("trendId", 0); id == 2002 || id == 2010 || id == 2018)
                t["goods"] = link;
    });
    auto page = openById(3001);
    ASSERT_TRUE(page && waitForList(*tab<XQGoodsAllViewController>(*page, 0)));
    dismissGoodsHint();
    tapTab(*page, "动态");
    auto trends = tab<XQGoodsTrendsViewController>(*page, 2);
    ASSERT_TRUE(trends && waitForList(*trends));
    // All seven must fit in the first page, otherwise the row count below would describe only part
    // of them.
    ASSERT_EQ(trends->dataSource()->modelArray().size(), 7u);
    auto table = trends->tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 3);
    table->layoutIfNeeded();
    const size_t shown[] = {3, 3, 1};
    for (int64_t row = 0; row < 3; ++row) {
        // The table gives a cell only for a row on the screen, so each row is brought into view
        // and laid out before it is asked for.
        table->scrollToRowAtIndexPath({0, row}, kit::TableViewScrollPosition::none, false);
        table->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<XQTrendsNewestListCell>(table->cellForRowAtIndexPath({0, row}));
        ASSERT_TRUE(cell) << row;
        EXPECT_EQ(cell->cateModelArr().size(), shown[row]) << row;
    }
}

// A first page that fails (its connection dropped, or its answer too late) keeps the rows the
// item's last visit left.
TEST_F(GoodsPageTest, AFailedFirstPageKeepsTheCachedRows)
{
    auto page = openRichPage();
    ASSERT_TRUE(page);
    // The number of rows the good visit left, read from the everything tab. Both failing visits
    // below are measured against it.
    const size_t rows = tab<XQGoodsAllViewController>(*page, 0)->dataSource()->modelArray().size();
    ASSERT_GT(rows, 0u);
    nav_->popViewControllerAnimated(false);
    settle();
    // Lets go of the first page, so the pages opened below are new ones that can get their rows
    // only from what was kept.
    page.reset();
    struct Case {
        const char* what;
        // The second case delays the answer by 5 s while the client gives up after 0.3 s, so the
        // timeout is what ends the request. The first case needs no timeout because the connection
        // itself is dropped.
        sandbox::Fault fault;
        double timeout; // the request client's, 0 for the standard one
    };
    const Case cases[] = {
        {"dropped", sandbox::Fault{.kind = sandbox::Fault::Kind::drop}, 0},
        {"timed out", sandbox::Fault{.delay = 5}, 0.3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the page opens, as opening it sends the request that must fail.
        sandbox().server().setFault("/goods/detailInfo", c.fault);
        if (c.timeout > 0) {
            kit::net::HttpSession::Configuration impatient;
            impatient.timeoutInterval = c.timeout;
            // The shared client is replaced for this case only. Passing null further down returns
            // to the standard one; without that, later requests would go on with the 0.3 s limit.
            XQHttpManager::sharedInstance().setManager(kit::net::HttpSession::create(impatient));
        }
        auto again = openById(kRichGoods);
        ASSERT_TRUE(again);
        auto all = tab<XQGoodsAllViewController>(*again, 0);
        // This also succeeds after a failed request: it waits for the requests to end, not for a
        // good answer. The row count is what shows that the failure left the list alone.
        ASSERT_TRUE(waitForList(*all));
        EXPECT_EQ(all->dataSource()->modelArray().size(), rows) << "the cached rows stay";
        // The fault and the client are both put back before the page is left, so the next case
        // starts from a working connection.
        sandbox().server().clearFaults();
        XQHttpManager::sharedInstance().setManager(nullptr);
        nav_->popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(GoodsPageTest, WantFlipsAtOnceAndARefusalPutsMarkAndCountBack)
{
    auto page = openRichPage();
    ASSERT_TRUE(page);
    auto header = page->headerView();
    ASSERT_FALSE(header->isWant());
    // The checks are handed to the tap so that they see the page right after the touch, before the
    // server's answer. The mark and the count, 40 to 41, must already have changed by then.
    ASSERT_TRUE(tapView(header->wantButton(), [&] {
        EXPECT_TRUE(header->isWant());
        EXPECT_EQ(header->wantImageView()->image(), named("21_want"));
        EXPECT_EQ(wantCount(*page), "41");
    }));
    // The icon bounces: larger in its first 0.15 s, back at its size after.
    advance(0.1);
    // A presentation layer is there only while an animation runs. At 0.1 s the icon is still in
    // its growing part, and a is the horizontal scale of its transform, so a value above 1.05
    // shows visible growth.
    auto bouncing = header->wantImageView()->layer().presentationLayer();
    ASSERT_TRUE(bouncing) << "the icon bounces";
    EXPECT_GT(bouncing->affineTransform().a, 1.05);
    settle();
    EXPECT_DOUBLE_EQ(header->wantImageView()->layer().affineTransform().a, 1);
    ASSERT_TRUE(waitFor([&] { return !sent("/goods/want").empty(); }));
    // Used only to wait until no request is in flight; the everything tab isn't reloaded. The want
    // has to be accepted before the server's list is emptied, or the two changes could cross.
    waitForList(*tab<XQGoodsAllViewController>(*page, 0));
    EXPECT_EQ(sent("/goods/want").back()["goodsId"], "3009");

    // The server forgets the mark behind the page's back: the unwant is refused and undone.
    sandbox().server().store().update("goods", [](kit::Json& d) { d["lists"]["10001"]["1"] = kit::Json::array(); });
    // Emptied here, so that the first toast found afterwards belongs to the refused unwant.
    KQUtil::clearRecentToasts();
    // The count goes 41 to 40 at the tap and back to 41 after the refusal. The middle value can be
    // seen only in these checks, since the later ones run after it has been undone.
    ASSERT_TRUE(tapView(header->wantButton(), [&] {
        EXPECT_FALSE(header->isWant());
        EXPECT_EQ(wantCount(*page), "40");
    }));
    ASSERT_TRUE(waitFor([&] { return !sent("/goods/delWant").empty(); }));
    // A request in the sandbox's log doesn't mean that its answer has been handled. The toast
    // comes with the refusal, so waiting for it makes the checks on the mark and the count
    // meaningful.
    ASSERT_TRUE(waitFor([&] {
        runUntilIdle();
        return !KQUtil::recentToasts().empty();
    }));
    EXPECT_EQ(KQUtil::recentToasts().back(), "该物品不在列表中");
    EXPECT_TRUE(header->isWant()) << "the refused unwant is taken back";
    EXPECT_EQ(header->wantImageView()->image(), named("21_want"));
    EXPECT_EQ(wantCount(*page), "41");
}

// A want the server refuses while a quick unwant after it is still on its way: whichever answer
// comes first, the page ends at what the server holds, counted from the record, with each refusal
// told in the server's words.
TEST_F(GoodsPageTest, ARefusedWantAfterAQuickUnwantEndsAtWhatTheServerHolds)
{
    // Reads the count from the sandbox's store, not through a request. It gives -1 when the item
    // isn't found, which can't match a shown count and so fails the first comparison.
    auto serverWantNum = [&] {
        int64_t count = -1;
        for (const auto& g : kit::json::list(sandbox().server().store().get("goods"), "goods"))
            if (kit::json::integer(g, "goodsId") == kRichGoods)
                count = kit::json::integer(g, "wantNum");
        return count;
    };
    struct Case {
        const char* what;
        bool wantAnswersFirst;
    };
    for (const Case& c : {Case{"the refused want answers first", true}, Case{"the unwant answers first", false}}) {
        SCOPED_TRACE(c.what);
        auto page = openById(kRichGoods);
        ASSERT_TRUE(page && waitForList(*tab<XQGoodsAllViewController>(*page, 0)));
        dismissGoodsHint();
        auto header = page->headerView();
        // Read again for each case, so the second one doesn't depend on what the first left in the
        // store.
        const int64_t held = serverWantNum();
        ASSERT_EQ(wantCount(*page), std::to_string(held));
        ASSERT_FALSE(header->isWant());

        // Only the want is made to fail here. The unwant keeps its normal handler, which refuses
        // by itself because the want was never recorded and the item isn't in the member's list.
        sandbox().server().router().replace("POST", "/goods/want", sandbox::Access::login, [](sandbox::Context&) {
            return sandbox::Reply::fail(400, "今日关注次数已用完");
        });
        // One gate for each request holds back its answer, so the test alone decides which comes
        // first. With a single gate both answers would be let go together.
        auto wantGate = std::make_shared<sandbox::Gate>();
        auto unwantGate = std::make_shared<sandbox::Gate>();
        sandbox().server().setFault("/goods/want", sandbox::Fault{.gate = wantGate});
        sandbox().server().setFault("/goods/delWant", sandbox::Fault{.gate = unwantGate});
        KQUtil::clearRecentToasts();

        ASSERT_TRUE(tapView(header->wantButton(), [&] {
            EXPECT_EQ(wantCount(*page), std::to_string(held + 1));
            EXPECT_EQ(page->goodsModel().wantNum, held + 1) << "the count shown is the record's";
        }));
        // The want must have reached its gate before the second tap, so that both requests are
        // truly under way at once.
        ASSERT_TRUE(waitFor([&] { return wantGate->held() == 1; }));
        ASSERT_TRUE(tapView(header->wantButton(), [&] {
            EXPECT_FALSE(header->isWant());
            EXPECT_EQ(wantCount(*page), std::to_string(held));
        }));
        ASSERT_TRUE(waitFor([&] { return unwantGate->held() == 1; }));

        // The taps are the same in both cases; only the order in which the answers are released
        // differs.
        auto first = c.wantAnswersFirst ? wantGate : unwantGate;
        auto second = c.wantAnswersFirst ? unwantGate : wantGate;
        first->open();
        ASSERT_TRUE(waitFor([&] {
            runUntilIdle();
            return KQUtil::recentToasts().size() == 1;
        }));
        // With 40 held by the server the taps show 41 and then 40. Undoing the refused want by
        // simply taking one off would give 39, and undoing the refused unwant by adding one would
        // give 41. The count has to stay at 40 after the first answer in either order.
        EXPECT_EQ(wantCount(*page), std::to_string(held)) << "the later tap's answer still to come";
        EXPECT_FALSE(header->isWant());
        second->open();
        ASSERT_TRUE(waitFor([&] {
            runUntilIdle();
            return KQUtil::recentToasts().size() == 2;
        }));
        auto toasts = KQUtil::recentToasts();
        // Searched for anywhere in the list, because the order of the two messages depends on
        // which gate opened first.
        EXPECT_NE(std::find(toasts.begin(), toasts.end(), "今日关注次数已用完"), toasts.end());
        EXPECT_NE(std::find(toasts.begin(), toasts.end(), "该物品不在列表中"), toasts.end());
        EXPECT_FALSE(header->isWant());
        EXPECT_EQ(header->wantImageView()->image(), named("21_unwant"));
        // Two refusals must leave the server's own count unchanged. This also makes sure that the
        // page is compared with a figure that hasn't moved.
        EXPECT_EQ(serverWantNum(), held);
        EXPECT_EQ(wantCount(*page), std::to_string(held)) << "not one low";
        EXPECT_EQ(page->goodsModel().wantNum, held);

        // Clears the gates for the next case. The refusing handler stays, and the next case
        // installs it again.
        sandbox().server().clearFaults();
        nav_->popViewControllerAnimated(false);
        settle();
        advance(2.5); // the toasts go
        settle();
    }
}

TEST_F(GoodsPageTest, AGuestsWantReviewAndCoverOpenOnlyTheLoginBox)
{
    auto page = openRichPage();
    ASSERT_TRUE(page);
    // The member logs out only after the page has loaded. This tests a page that was opened with a
    // login and is then used without one.
    KQUserManager::sharedInstance().logout();
    settle();
    for (auto button : {page->headerView()->wantButton(), page->headerView()->ownedButton(), page->editButton()}) {
        ASSERT_TRUE(tapView(button));
        settle();
        auto presented = std::dynamic_pointer_cast<kit::NavigationController>(nav_->presentedViewController());
        ASSERT_TRUE(presented);
        auto login = presented->topViewController();
        ASSERT_TRUE(login);
        const kit::ViewController& shown = *login;
        const std::string name = kit::typeName(typeid(shown));
        // The class name is searched for a part only, so the check doesn't depend on the exact
        // name of the login screen.
        EXPECT_NE(name.find("Login"), std::string::npos) << name;
        // The box is closed before the next button is tried. If it stayed up, the next check would
        // find this one and pass without the button having done anything.
        nav_->dismissViewController(false);
        settle();
    }
    EXPECT_FALSE(page->headerView()->isWant());
    EXPECT_EQ(wantCount(*page), "40");
    EXPECT_TRUE(sent("/goods/want").empty());
}

TEST_F(GoodsPageTest, TheReviewComposerKeepsTheBarHiddenAndANewReviewReloadsTheReviews)
{
    auto page = openRichPage();
    ASSERT_TRUE(page);
    EXPECT_TRUE(nav_->isNavigationBarHidden());
    tapTab(*page, "点评");
    auto reviews = tab<XQGoodsReplyViewController>(*page, 1);
    ASSERT_TRUE(waitForList(*reviews));
    // Taken after the reviews have loaded, so that a larger number later on can only come from the
    // reload.
    const size_t asked = sent("/goods/detailInfo").size();

    ASSERT_TRUE(tapView(page->headerView()->ownedButton()));
    settle();
    auto composer = std::dynamic_pointer_cast<kit::NavigationController>(nav_->presentedViewController());
    // A composer is presented inside a navigation stack of its own, which is why the test looks at
    // that stack's top screen. The first opening only checks the bar and is closed unused.
    ASSERT_TRUE(composer && std::dynamic_pointer_cast<XQAppraiseViewController>(composer->topViewController()));
    EXPECT_TRUE(nav_->isNavigationBarHidden()) << "presenting the composer keeps the bar hidden";
    nav_->dismissViewController(false);
    settle();
    EXPECT_TRUE(nav_->isNavigationBarHidden());

    // A review published through the composer: the reviews tab asks its first page again and
    // shows it on top.
    ASSERT_TRUE(tapView(page->headerView()->ownedButton()));
    settle();
    composer = std::dynamic_pointer_cast<kit::NavigationController>(nav_->presentedViewController());
    ASSERT_TRUE(composer);
    auto appraise = std::dynamic_pointer_cast<XQAppraiseViewController>(composer->topViewController());
    ASSERT_TRUE(appraise);
    // Index 4 is the fifth and last star; the review comes back with the full score of 100.
    ASSERT_TRUE(tapView(appraise->starView()->starArray()[4]));
    ASSERT_TRUE(tapView(kit::testing::findViewByText(composer->navigationBar(), "发表")));
    // Both halves are needed. The request is in the log before its answer is handled, and
    // isPublishing is also false before publishing starts.
    ASSERT_TRUE(waitFor([&] { return !sent("/goods/score").empty() && !appraise->isPublishing(); }));
    settle();
    EXPECT_FALSE(nav_->presentedViewController()) << "the composer closes once published";
    // The reload begins only after the review has been accepted. Waiting for a further request
    // first keeps waitForList from returning on the old, already idle list.
    ASSERT_TRUE(waitFor([&] {
        runUntilIdle();
        return sent("/goods/detailInfo").size() > asked;
    }));
    ASSERT_TRUE(waitForList(*reviews));
    auto after = sent("/goods/detailInfo");
    EXPECT_EQ(after.back()["type"], "1");
    EXPECT_EQ(after.back()["lastId"], "");
    // Score and writer together identify the new review, so this can't be met by the review that
    // was on top before.
    auto newest = reviews->dataSource()->modelArray().front().as<ATScoreModel>();
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->score, 100);
    EXPECT_EQ(newest->userInfo.userId, 10001);
    EXPECT_TRUE(nav_->isNavigationBarHidden());

    // Going back from the page gives the bar back.
    nav_->popViewControllerAnimated(false);
    settle();
    EXPECT_FALSE(nav_->isNavigationBarHidden());
}

// "换封面" for a member: the camera or the album for the item's picture, each recorded.
TEST_F(GoodsPageTest, TheCoverButtonOffersTheCameraAndTheAlbum)
{
    auto page = openRichPage();
    ASSERT_TRUE(page);
    // Events recorded while the page was opened are left out by counting from here.
    const size_t before = analyticsRecords().size();
    ASSERT_TRUE(tapView(page->editButton()));
    advance(0.5); // the sheet rises
    settle();
    EXPECT_TRUE(kit::testing::findViewByText("拍照"));
    EXPECT_TRUE(kit::testing::findViewByText("相册"));
    EXPECT_FALSE(nav_->presentedViewController()) << "no login box for a member";
    auto records = analyticsRecords();
    std::vector<std::pair<std::string, std::string>> seen;
    for (size_t i = before; i < records.size(); ++i)
        seen.emplace_back(records[i].value("event", ""), records[i]["attributes"].value("version_2", ""));
    // The one tap is recorded twice, under goodsModule and under goodsDetail, each with its own
    // value. Their order isn't checked, only that both are there.
    EXPECT_NE(std::find(seen.begin(), seen.end(), std::make_pair(std::string("goodsModule"), std::string("pictureEdit"))),
              seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), std::make_pair(std::string("goodsDetail"), std::string("editPic"))),
              seen.end());
    // Closes the sheet by its own button, so the test doesn't end with it still open.
    ASSERT_TRUE(tapView(kit::testing::findViewByText("取消")));
    advance(0.5);
    settle();
}

// Switching from a scrolled list to one at rest slides header and tab bar back down over 0.25 s
// (on the virtual clock), once the pager has come to rest.
TEST_F(GoodsPageTest, ATabSwitchSlidesTheHeaderOverAQuarterSecond)
{
    auto page = openRichPage();
    ASSERT_TRUE(page);
    auto reviews = openReviews(*page);
    ASSERT_TRUE(reviews);
    reviews->tableView()->layoutIfNeeded();
    scrollTo(*reviews->tableView(), 80);
    settle();
    auto container = page->topContainerView();
    ASSERT_DOUBLE_EQ(container->frame().origin.y, -80);

    // Tapped directly, because tapTab advances a full second and would pass over the slide this
    // test measures.
    ASSERT_TRUE(tapView(kit::testing::findViewByText(page->tabView(), "全部")));
    double waited = 0;
    // The container's own frame takes its final value the moment the slide starts, while the
    // picture on the screen lags behind. Steps of 0.01 s find that moment to within a hundredth of
    // a second, and the limit of 2 s ends the loop if it never comes.
    while (container->frame().origin.y != 0 && waited < 2) {
        advance(0.01);
        waited += 0.01;
    }
    ASSERT_DOUBLE_EQ(container->frame().origin.y, 0) << "the everything tab at rest";
    // The position as drawn during the animation, or none once the animation is over. The plain
    // frame would say 0 the whole time.
    auto shownY = [&]() -> std::optional<double> {
        auto shown = container->layer().presentationLayer();
        if (!shown)
            return std::nullopt;
        return shown->frame().origin.y;
    };
    ASSERT_TRUE(shownY()) << "the header slides";
    // The slide has just begun, so the header must still be drawn near -80. A jump without
    // animation would fail the check above, as there would be no presentation layer.
    EXPECT_LT(*shownY(), -60);
    advance(0.125);
    ASSERT_TRUE(shownY());
    // Half of 0.25 s has passed. A steady slide from -80 would be near -40 here; the wide bounds
    // also leave room for one that speeds up or slows down.
    EXPECT_GT(*shownY(), -70);
    EXPECT_LT(*shownY(), -10);
    // That makes 0.225 s, or at most about 0.235 s with the step that found the start, so the
    // slide is still running. The next 0.05 s takes it past 0.25 s.
    advance(0.1);
    EXPECT_TRUE(shownY()) << "still sliding before 0.25 s";
    advance(0.05);
    EXPECT_FALSE(shownY()) << "at rest after 0.25 s";
    EXPECT_DOUBLE_EQ(page->mutilController()->view()->frame().origin.y, 275);
}

TEST_F(GoodsPageTest, TheHintShowsOnTheFirstGoodsPageOnly)
{
    auto first = openById(kRichGoods);
    ASSERT_TRUE(first);
    settle();
    EXPECT_TRUE(kit::testing::findViewByText(kit::Window::keyWindow(), "可以对物品点评啦"));
    dismissGoodsHint();
    EXPECT_FALSE(kit::testing::findViewByText(kit::Window::keyWindow(), "可以对物品点评啦"));
    nav_->popViewControllerAnimated(false);
    settle();
    // A different item on purpose: the hint is shown once in all, not once for each item. The mark
    // is kept in the user defaults, where the screenshot test removes it.
    openById(kBareGoods);
    settle();
    EXPECT_FALSE(kit::testing::findViewByText(kit::Window::keyWindow(), "可以对物品点评啦"));
}

TEST_F(GoodsPageTest, ReviewsTabPagesMeasuresOnceAndShowsItsEmptyState)
{
    auto page = openRichPage();
    ASSERT_TRUE(page);
    auto reviews = openReviews(*page);
    ASSERT_TRUE(reviews);
    auto table = reviews->tableView();
    // Ten of the item's 26 reviews. The second page below brings the table to 20.
    EXPECT_EQ(table->numberOfRowsInSection(0), 10);
    EXPECT_TRUE(reviews->emptyView()->isHidden());
    EXPECT_EQ(reviews->cacheFileName(), "vexor.XQGoodsReplyViewController3009");
    auto cell = std::dynamic_pointer_cast<XQGoodsReplyCell>(table->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    // A review without replies shows the word in place of a 0, while the next one shows its
    // number.
    EXPECT_EQ(cell->commentNumLabel()->text(), "评论") << "a review without replies";
    auto second = std::dynamic_pointer_cast<XQGoodsReplyCell>(table->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->commentNumLabel()->text(), "1");

    // The second page asks with the first page's cursor.
    reviews->requestNextPage();
    ASSERT_TRUE(waitForList(*reviews));
    auto pages = sent("/goods/detailInfo");
    EXPECT_EQ(pages.back()["type"], "1");
    EXPECT_NE(pages.back()["lastId"], "");
    // The new rows are added after the first ten and do not replace them.
    EXPECT_EQ(table->numberOfRowsInSection(0), 20);

    nav_->popViewControllerAnimated(false);
    settle();
    // An item with nothing linked is opened for the empty state, because the rich one can't show
    // it.
    auto bare = openById(kBareGoods);
    ASSERT_TRUE(bare && waitForList(*tab<XQGoodsAllViewController>(*bare, 0)));
    tapTab(*bare, "点评");
    auto none = tab<XQGoodsReplyViewController>(*bare, 1);
    ASSERT_TRUE(waitForList(*none));
    EXPECT_FALSE(none->emptyView()->isHidden());
    EXPECT_EQ(none->emptyView()->label()->text(), "点击\"点评\"对该物品点评吧!");
}

TEST_F(GoodsPageTest, DeletingOwnReviewAsksFirstAndReloadsFromTheFirstPage)
{
    auto page = openRichPage();
    ASSERT_TRUE(page);
    auto reviews = openReviews(*page);
    ASSERT_TRUE(reviews);
    auto table = reviews->tableView();
    // Review 3225 is member 10001's own: its delete button shows; 3224 (another member's) has none.
    auto own = std::dynamic_pointer_cast<XQGoodsReplyCell>(table->cellForRowAtIndexPath({0, 0}));
    auto other = std::dynamic_pointer_cast<XQGoodsReplyCell>(table->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(own && other);
    EXPECT_FALSE(own->delButton()->isHidden());
    EXPECT_TRUE(other->delButton()->isHidden());

    ASSERT_TRUE(tapView(own->delButton()));
    auto alert = kit::testing::findViewByText("确定删除此评论");
    ASSERT_TRUE(alert);
    ASSERT_TRUE(tapView(kit::testing::findViewByText("取消")));
    // Asked at once, without waiting: a cancelled alert must not have started a request at all.
    EXPECT_TRUE(sent("/goods/delScore").empty()) << "cancel sends nothing";

    // The same cell can be tapped again because cancelling didn't reload the list.
    ASSERT_TRUE(tapView(own->delButton()));
    ASSERT_TRUE(tapView(kit::testing::findViewByText("确定")));
    ASSERT_TRUE(waitFor([&] { return !sent("/goods/delScore").empty(); }));
    ASSERT_TRUE(waitForList(*reviews));
    EXPECT_EQ(sent("/goods/delScore").back()["scoreId"], "3225");
    auto first = reviews->dataSource()->modelArray().front().as<ATScoreModel>();
    ASSERT_TRUE(first);
    // 3225 was on top and 3224 below it, so 3224 coming first shows that the fresh first page
    // lacks the deleted review.
    EXPECT_EQ(first->scoreId, 3224) << "the list came back without the deleted review";
}

// A delete the server refuses leaves the review in the list and says why.
TEST_F(GoodsPageTest, ARefusedReviewDeleteStaysAndSaysWhy)
{
    auto page = openRichPage();
    ASSERT_TRUE(page);
    auto reviews = openReviews(*page);
    ASSERT_TRUE(reviews);
    // Replaced after the reviews have loaded. Only the delete is affected, so the list on show is
    // a normal one.
    sandbox().server().router().replace("POST", "/goods/delScore", sandbox::Access::login,
                                        [](sandbox::Context&) { return sandbox::Reply::fail(400, "点评已有回复，不能删除"); });
    const size_t rows = reviews->dataSource()->modelArray().size();
    auto own = std::dynamic_pointer_cast<XQGoodsReplyCell>(reviews->tableView()->cellForRowAtIndexPath({0, 0}));
    // Makes sure the first row is the member's own review. Without its delete button there would
    // be no request to refuse.
    ASSERT_TRUE(own && !own->delButton()->isHidden());
    KQUtil::clearRecentToasts();
    ASSERT_TRUE(tapView(own->delButton()));
    ASSERT_TRUE(tapView(kit::testing::findViewByText("确定")));
    ASSERT_TRUE(waitFor([&] {
        runUntilIdle();
        return !KQUtil::recentToasts().empty();
    }));
    EXPECT_EQ(KQUtil::recentToasts().back(), "点评已有回复，不能删除");
    settle();
    // The count and the first id are checked together, so neither a lost row nor a changed order
    // goes unnoticed.
    EXPECT_EQ(reviews->dataSource()->modelArray().size(), rows);
    auto first = reviews->dataSource()->modelArray().front().as<ATScoreModel>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->scoreId, 3225) << "the review stays";
}

TEST_F(GoodsPageTest, ARowOpensTheReviewAndTheReplyIconOpensItReadyToReply)
{
    auto page = openRichPage();
    ASSERT_TRUE(page);
    auto reviews = openReviews(*page);
    ASSERT_TRUE(reviews);
    ASSERT_TRUE(tapRow(*reviews->tableView(), {0, 1}));
    auto detail = top<XQGoodsReplyDetailController>();
    ASSERT_TRUE(detail);
    EXPECT_FALSE(detail->replyMode());
    EXPECT_EQ(detail->scoreModel()->scoreId, 3224);
    nav_->popViewControllerAnimated(false);
    settle();

    // Another review than the member's own, the same one as above. The row and its reply icon must
    // open the same page and differ only in replyMode.
    auto cell = std::dynamic_pointer_cast<XQGoodsReplyCell>(reviews->tableView()->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(cell && tapView(cell->commentNumButton()));
    auto ready = top<XQGoodsReplyDetailController>();
    ASSERT_TRUE(ready);
    EXPECT_TRUE(ready->replyMode());
}

// Tests of a single review's page, which has two sections: section 0 holds the review alone and
// section 1 its replies. It inherits the goods page's TearDown, so anything still presented is
// dismissed first.
class ReviewDetailTest : public GoodsPageTest {
protected:
    std::shared_ptr<XQGoodsReplyDetailController> openReview(int32_t scoreId)
    {
        // As the message centre opens it: only the ids.
        XQGoodsReplyDetailRoute route;
        // The review's other fields keep their defaults here. The page must fill them from the
        // server's first answer, which the name check in the first test below confirms.
        route.scoreModel.scoreId = scoreId;
        route.scoreModel.goodsId = kRichGoods;
        push(ScreenRouter::shared().make(route));
        auto detail = top<XQGoodsReplyDetailController>();
        EXPECT_TRUE(detail && waitForList(*detail));
        return detail;
    }

    static std::string shownText(XQScoreReplyCell& cell)
    {
        // A reply with drawn mentions has attributed text and a plain one may not, so the
        // attributed text is read first and the plain text is the fallback.
        const auto& text = cell.contentLabel()->attributedText();
        return text ? text->string() : cell.contentLabel()->text();
    }

    // Scrolls the reply to the middle of the screen, so that it exists as a cell and its buttons
    // can be reached by a tap. The tests fetch the cell again after each scroll or reload instead
    // of holding on to it, because a table may use a cell again for another row.
    std::shared_ptr<XQScoreReplyCell> replyCell(XQGoodsReplyDetailController& detail, int64_t row)
    {
        auto table = detail.tableView();
        table->scrollToRowAtIndexPath({1, row}, kit::TableViewScrollPosition::middle, false);
        table->layoutIfNeeded();
        return std::dynamic_pointer_cast<XQScoreReplyCell>(table->cellForRowAtIndexPath({1, row}));
    }
};

TEST_F(ReviewDetailTest, TheFirstPageBringsTheReviewAndItsReplies)
{
    auto detail = openReview(kReviewWithMany);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->title(), "评论");
    EXPECT_EQ(detail->scoreModel()->userInfo.userName, "篮球场上的AJ") << "the server's copy of the review";
    EXPECT_EQ(detail->cacheFileName(), "XQGoodsReplyDetailController3223");
    auto table = detail->tableView();
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRowsInSection(0), 1);
    // The first page of the 45 replies.
    EXPECT_EQ(table->numberOfRowsInSection(1), 20);
    auto asked = sent("/goods/reply").front();
    EXPECT_EQ(asked["scoreId"], "3223");
    EXPECT_EQ(asked["goodsId"], "3009");
    // count is used because operator[] would add the missing key and return an empty text. This
    // request leaves out the page size that the goods lists send as limit.
    EXPECT_EQ(asked.count("limit"), 0u);
    // The header above the replies has height only when there are replies. The review opened at
    // the end has none and must give 0.
    EXPECT_DOUBLE_EQ(*detail->heightForHeaderInSection(*table, 1), 33);

    // Like counts: none for 0, 999 as it is, 999+ from 1000 on.
    EXPECT_EQ(replyCell(*detail, 0)->lightNumLabel()->text(), "");
    EXPECT_EQ(replyCell(*detail, 1)->lightNumLabel()->text(), "999");
    EXPECT_EQ(replyCell(*detail, 2)->lightNumLabel()->text(), "999+");
    // Mentions are drawn from names, never read as markup; the server's prefix markup is.
    auto mention = shownText(*replyCell(*detail, 2));
    // The user's name contains markup on purpose. It has to appear character by character, tags
    // included, and not turn into a link.
    EXPECT_NE(mention.find("@<a href=\"x\">假链接</a>小号"), std::string::npos) << mention;
    auto prefixed = shownText(*replyCell(*detail, 4));
    // rfind with position 0 looks only at the start, so this means "begins with". The message
    // streamed after it shows the full text on failure.
    EXPECT_EQ(prefixed.rfind("回复 潮流小鹿：", 0), 0u) << prefixed;

    auto single = openReview(3225);
    ASSERT_TRUE(single);
    EXPECT_EQ(single->tableView()->numberOfRowsInSection(1), 0);
    EXPECT_DOUBLE_EQ(*single->heightForHeaderInSection(*single->tableView(), 1), 0);
}

TEST_F(ReviewDetailTest, LikingAReplySendsItOnce)
{
    auto detail = openReview(kReviewWithMany);
    ASSERT_TRUE(detail);
    auto cell = replyCell(*detail, 1);
    // This reply has 999 likes, so one more makes 1000 and the label changes to "999+". The check
    // runs with the tap, before the server has answered.
    ASSERT_TRUE(cell && tapView(cell->lightButton(), [&] { EXPECT_EQ(cell->lightNumLabel()->text(), "999+"); }));
    ASSERT_TRUE(waitFor([&] { return !sent("/goods/replyLight").empty(); }));
    settle();
    EXPECT_EQ(sent("/goods/replyLight").back()["scoreReplyId"], "322344");
    EXPECT_TRUE(cell->didLighten());
    // The result isn't used: whether or not the button takes the second tap, the number of
    // requests must stay at one.
    tapView(cell->lightButton());
    EXPECT_EQ(sent("/goods/replyLight").size(), 1u) << "a like is given once";

}

TEST_F(ReviewDetailTest, CopyReportAndDeleteOfAReply)
{
    auto detail = openReview(3224);
    ASSERT_TRUE(detail);
    auto cell = replyCell(*detail, 0);
    ASSERT_TRUE(cell);
    KQUtil::clearRecentToasts();
    ASSERT_TRUE(tapView(cell->moreButton()));
    ASSERT_TRUE(tapView(kit::testing::findViewByText("复制")));
    settle();
    ASSERT_FALSE(KQUtil::recentToasts().empty());
    EXPECT_EQ(KQUtil::recentToasts().back(), "复制成功");

    // Posts the notification by hand, without going through a report sheet. The toast is read on
    // the next line with no wait, so the page must handle the notification within the post. The
    // test further down goes through the real sheet.
    kit::NotificationCenter::defaultCenter().post("reportOK");
    EXPECT_EQ(KQUtil::recentToasts().back(), "举报成功");
}

// Replies written on the page: one to the review from its comment button, one to a reply from its
// row, each shown last at once with its delete entry; the comment button writes to the review
// again after a reply was chosen; a deleted reply reloads the page from its first page.
TEST_F(ReviewDetailTest, RepliesComeLastAndADeletedReplyReloads)
{
    auto detail = openReview(3224); // one reply, by 篮球场上的AJ
    ASSERT_TRUE(detail);
    auto table = detail->tableView();
    ASSERT_EQ(table->numberOfRowsInSection(1), 1);
    auto composer = detail->replyController();
    // Scrolls back to the review and fetches its cell anew, since working on the replies may have
    // moved it off the screen.
    auto review = [&] {
        table->scrollToRowAtIndexPath({0, 0}, kit::TableViewScrollPosition::top, false);
        table->layoutIfNeeded();
        return std::dynamic_pointer_cast<XQGoodsReplyCell>(table->cellForRowAtIndexPath({0, 0}));
    };
    // Writes and sends one reply. The second argument is the total number of replies expected
    // afterwards, and the helper waits until the table shows that many before the test looks at
    // them.
    auto send = [&](const std::string& text, size_t replies) {
        if (auto cover = composer->inputContainerBottomView(); cover && cover->window() && !cover->isHidden())
            EXPECT_TRUE(tapView(cover));
        composer->inputTextView()->setText(text);
        EXPECT_TRUE(tapView(composer->sendButton()));
        EXPECT_TRUE(waitFor([&] {
            runUntilIdle();
            return table->numberOfRowsInSection(1) == static_cast<int64_t>(replies);
        }));
        settle();
    };

    // To the review.
    auto reviewCell = review();
    ASSERT_TRUE(reviewCell && tapView(reviewCell->commentNumButton()));
    EXPECT_EQ(composer->placeHolderLabel()->text(), "写评论...");
    send("鞋型很正", 2);
    // An id of 0 stands for a reply to the review itself. A reply to another reply sends that
    // reply's id, as the 322401 below shows.
    EXPECT_EQ(sent("/goods/addReply").back()["scoreReplyId"], "0");
    // Rows count from 0, so with two replies the new one is in row 1.
    auto last = replyCell(*detail, 1);
    ASSERT_TRUE(last && last->replyModel());
    EXPECT_NE(shownText(*last).find("鞋型很正"), std::string::npos);
    EXPECT_EQ(last->replyModel()->isDel, 1) << "its writer may delete it";

    // To the first reply, from its row: "回复 %@:", and it comes last.
    ASSERT_TRUE(tapRow(*table, {1, 0}));
    EXPECT_EQ(composer->placeHolderLabel()->text(), "回复 篮球场上的AJ:");
    send("同意", 3);
    EXPECT_EQ(sent("/goods/addReply").back()["scoreReplyId"], "322401");
    last = replyCell(*detail, 2);
    ASSERT_TRUE(last);
    EXPECT_NE(shownText(*last).find("同意"), std::string::npos);

    // A reply chosen and a text begun, then the review's comment button: the first touch only
    // closes the keyboard (a begun reply keeps its text and target), the button then drops it and
    // writes to the review.
    ASSERT_TRUE(tapRow(*table, {1, 0}));
    ASSERT_EQ(composer->replyToId(), 322401);
    composer->inputTextView()->setText("草稿");
    reviewCell = review();
    ASSERT_TRUE(reviewCell && tapView(reviewCell->commentNumButton()));
    advance(0.2);
    settle();
    // The first tap must not have changed the target. If it had reached the comment button, the id
    // would already be 0 here and the draft would be gone.
    ASSERT_EQ(composer->replyToId(), 322401);
    ASSERT_TRUE(tapView(reviewCell->commentNumButton()));
    // Target, placeholder and text have to change together. A remaining target would send the next
    // comment to the wrong reply, and a remaining text would put the draft into it.
    EXPECT_EQ(composer->replyToId(), 0);
    EXPECT_EQ(composer->placeHolderLabel()->text(), "写评论...");
    EXPECT_EQ(composer->inputTextView()->text(), "");
    EXPECT_TRUE(composer->inputTextView()->isFirstResponder());

    // The reply last sent, deleted from its sheet: the page asks its first page again.
    composer->cancelEdit(); // the keyboard down
    settle();
    // Earlier loads are already in this log, so only a larger number proves a reload.
    const size_t pagesAsked = sent("/goods/reply").size();
    last = replyCell(*detail, 2);
    ASSERT_TRUE(last && last->replyModel());
    ASSERT_EQ(last->replyModel()->isDel, 1);
    ASSERT_TRUE(tapView(last->moreButton()));
    advance(0.5);
    settle();
    ASSERT_TRUE(tapView(kit::testing::findViewByText("删除")));
    ASSERT_TRUE(kit::testing::findViewByText("删除此评论?"));
    ASSERT_TRUE(tapView(kit::testing::findViewByText("确定")));
    ASSERT_TRUE(waitFor([&] { return !sent("/goods/delReply").empty(); }));
    ASSERT_TRUE(waitForList(*detail));
    // Along with the empty lastId, this shows that the page started again from its first page and
    // didn't just take the row out.
    EXPECT_GT(sent("/goods/reply").size(), pagesAsked) << "reloaded";
    EXPECT_EQ(sent("/goods/reply").back()["lastId"], "");
    // Three replies less the deleted one. The reply to the review sent earlier is still among
    // them.
    EXPECT_EQ(table->numberOfRowsInSection(1), 2);
}

// A reply reported through its sheet: the reason sent for the reply, then "举报成功" on the page.
TEST_F(ReviewDetailTest, AReportedReplySaysSoOnThePage)
{
    auto config = std::make_shared<ATInitModel>();
    config->accuse.push_back(ATAccuseModel{3, "人身攻击"}); // the configuration's reasons
    // Set before the sheet is opened, because the reason tapped further down comes from this
    // configuration and not from the sandbox's page data.
    XQDefaultModel::sharedInstance().setIniModel(config);
    auto detail = openReview(3224);
    ASSERT_TRUE(detail);
    auto cell = replyCell(*detail, 0);
    ASSERT_TRUE(cell && tapView(cell->moreButton()));
    advance(0.5);
    settle();
    KQUtil::clearRecentToasts();
    ASSERT_TRUE(tapView(kit::testing::findViewByText("举报该评论")));
    advance(0.5); // the report sheet follows a quarter second later
    settle();
    ASSERT_TRUE(tapView(kit::testing::findViewByText("人身攻击")));
    // Compares the latest toast with the expected words instead of only waiting for one, so
    // another message can't end the wait early.
    ASSERT_TRUE(waitFor([&] {
        runUntilIdle();
        return !KQUtil::recentToasts().empty() && KQUtil::recentToasts().back() == "举报成功";
    }));
    auto report = sent("/client/accuse");
    ASSERT_FALSE(report.empty());
    // The report names both levels: replyId is the reply and unionId the review it belongs to.
    EXPECT_EQ(report.back()["replyId"], "322401");
    EXPECT_EQ(report.back()["type"], "5");
    EXPECT_EQ(report.back()["unionId"], "3224");
    advance(1); // the sheet and the toast go
    settle();
}

// A like the server refuses is taken back with the server's words.
TEST_F(ReviewDetailTest, ARefusedReplyLikeIsTakenBack)
{
    auto detail = openReview(kReviewWithMany);
    ASSERT_TRUE(detail);
    // Put in place after the page has loaded, so only the like is refused.
    sandbox().server().router().replace("POST", "/goods/replyLight", sandbox::Access::login,
                                        [](sandbox::Context&) { return sandbox::Reply::fail(400, "该回复已删除"); });
    auto cell = replyCell(*detail, 0); // no likes yet
    ASSERT_TRUE(cell && !cell->didLighten());
    KQUtil::clearRecentToasts();
    // From no likes to "1" at the touch. A reply at zero makes the undo easy to see, since its
    // label must become empty again and not "0".
    ASSERT_TRUE(tapView(cell->lightButton(), [&] { EXPECT_EQ(cell->lightNumLabel()->text(), "1"); }));
    ASSERT_TRUE(waitFor([&] {
        runUntilIdle();
        return !KQUtil::recentToasts().empty();
    }));
    EXPECT_EQ(KQUtil::recentToasts().back(), "该回复已删除");
    EXPECT_FALSE(cell->didLighten());
    EXPECT_EQ(cell->lightNumLabel()->text(), "");
    // The record is checked as well as the label. If only the label were put back, the like would
    // return when the cell is next filled from its record.
    EXPECT_EQ(cell->replyModel()->isLight, 0);
    EXPECT_EQ(cell->replyModel()->light, 0);
}

TEST_F(ReviewDetailTest, DeletingTheReviewAsksFirstThenLeavesThePage)
{
    auto detail = openReview(3225); // member 10001's own
    ASSERT_TRUE(detail);
    auto review = std::dynamic_pointer_cast<XQGoodsReplyCell>(detail->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(review && !review->delButton()->isHidden());
    ASSERT_TRUE(tapView(review->delButton()));
    ASSERT_TRUE(kit::testing::findViewByText("确定删除此评论"));
    ASSERT_TRUE(tapView(kit::testing::findViewByText("确定")));
    // Waits for the page to go, not for the request, because the page may close only after the
    // server has accepted the delete.
    ASSERT_TRUE(waitFor([&] {
        runUntilIdle();
        return nav_->topViewController() != detail;
    }));
    settle();
    EXPECT_EQ(sent("/goods/delScore").back()["scoreId"], "3225");
}

TEST_F(GoodsPageTest, Screenshots)
{
    // An ASSERT that fails inside this lambda leaves only the lambda, so the remaining widths are
    // still run. Each width opens its own page in the new host window.
    forEachScreenWidth([&](int width) {
        // Each width as a fresh install: the hint shows on its first goods page.
        kit::UserDefaults::standard().removeObjectForKey(XQGoodsDetailFrameViewController::kHintKey);
        auto page = openById(kRichGoods);
        ASSERT_TRUE(page && waitForList(*tab<XQGoodsAllViewController>(*page, 0)));
        letPicturesArrive();
        // Checks that the hint is really there before the picture is taken, as a shot without it
        // would still count as written.
        ASSERT_TRUE(kit::testing::findViewByText(kit::Window::keyWindow(), "可以对物品点评啦"));
        EXPECT_TRUE(kit::testing::screenshot(window_, shotPath("goods-hint", width)));
        dismissGoodsHint();
        tapTab(*page, "点评");
        auto reviews = tab<XQGoodsReplyViewController>(*page, 1);
        ASSERT_TRUE(waitForList(*reviews));
        letPicturesArrive();
        EXPECT_TRUE(kit::testing::screenshot(window_, shotPath("goods-reviews", width)));
        // 120 points lies between rest and the limit of 171, so the picture shows the header
        // partly moved up. Scrolling can bring in new rows, which is why the pictures are waited
        // for again.
        scrollTo(*reviews->tableView(), 120);
        settle();
        letPicturesArrive();
        EXPECT_TRUE(kit::testing::screenshot(window_, shotPath("goods-page-scrolled", width)));
        // Puts the list back at rest before leaving it, so the later shots of the other tabs show
        // the full header.
        scrollTo(*reviews->tableView(), 0);
        tapTab(*page, "动态");
        auto trends = tab<XQGoodsTrendsViewController>(*page, 2);
        ASSERT_TRUE(waitForList(*trends));
        letPicturesArrive();
        EXPECT_TRUE(kit::testing::screenshot(window_, shotPath("goods-trends-tab", width)));
        tapTab(*page, "全部");
        EXPECT_TRUE(kit::testing::screenshot(window_, shotPath("goods-page", width)));

        XQGoodsReplyDetailRoute route;
        route.scoreModel.scoreId = kReviewWithMany;
        route.scoreModel.goodsId = kRichGoods;
        push(ScreenRouter::shared().make(route));
        auto detail = top<XQGoodsReplyDetailController>();
        ASSERT_TRUE(detail && waitForList(*detail));
        letPicturesArrive();
        EXPECT_TRUE(kit::testing::screenshot(window_, shotPath("review-detail", width)));
        // The first reply is used for the sheet. The table is laid out first so that its cell
        // exists.
        auto table = detail->tableView();
        table->layoutIfNeeded();
        auto reply = std::dynamic_pointer_cast<XQScoreReplyCell>(table->cellForRowAtIndexPath({1, 0}));
        ASSERT_TRUE(reply && tapView(reply->moreButton()));
        advance(0.5); // the sheet rises
        settle();
        // The key window is taken here instead of the host window, so that a sheet shown in a
        // window of its own is in the picture.
        EXPECT_TRUE(kit::testing::screenshot(kit::Window::keyWindow(), shotPath("review-reply-sheet", width)));
        // The sheet is closed before the width ends, so that it can't lie over the host window of
        // the next one.
        ASSERT_TRUE(tapView(kit::testing::findViewByText("取消")));
        advance(0.5);
        settle();
    });
}

} // namespace
} // namespace goods_test
