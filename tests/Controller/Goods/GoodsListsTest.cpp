// A member's goods lists, reached as a member reaches them: a member page (what an avatar opens)
// and its "物品"; the three lists, their totals, swipe deletion in one's own lists, the empty state,
// paging and the first pages kept per member.
#include <map>
#include <string>
#include <vector>

#include "tests/Controller/Goods/GoodsFixture.h"
#include "tests/support/PlaceholderPixels.h"

#include "Controller/Goods/XQGoodsDetailFrameViewController.h"
#include "View/Me/XQMyHeaderView.h"
#include "kit/ui/CollectionView.h"
#include "Controller/Goods/XQGoodsListViewController.h"
#include "Controller/Me/XQMyPageViewController.h"
#include "Controller/Me/XQPersonalGoodsViewController.h"
#include "core/KQUtilToast.h"
#include "core/RZAutoCodingWarp.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "sandbox/Router.h"

namespace goods_test {
namespace {

using kiv_test::tapView;

using Params = std::map<std::string, std::string>;

class GoodsListsTest : public GoodsTest {
protected:
    // The member page of `userId` as an avatar opens it, then its "物品".
    std::shared_ptr<XQPersonalGoodsViewController> openGoodsOf(int32_t userId)
    {
        push(ScreenRouter::shared().make("XQMyPageViewController", {{"userId", userId}}));
        auto page = top<XQMyPageViewController>();
        EXPECT_TRUE(page);
        if (!page)
            return nullptr;
        // The header's goods counter ("物品 N") once the page has the member.
        EXPECT_TRUE(waitFor([&] { return page->userInfo().has_value() && !page->isRequestFirstPage(); }));
        settle();
        page->collectionView()->layoutIfNeeded();
        std::shared_ptr<kit::View> counter;
        for (const auto& header : kit::testing::findViewsOfClass<XQMyHeaderView>(page->view()))
            counter = header->goodsButton();
        EXPECT_TRUE(tapView(counter));
        settle();
        auto goods = top<XQPersonalGoodsViewController>();
        EXPECT_TRUE(goods);
        return goods;
    }

    // Shows list `index` (0 标识, 1 关注, 2 点评) by its title and waits for its first page.
    XQGoodsListViewController& showList(XQPersonalGoodsViewController& page, int index)
    {
        EXPECT_TRUE(tapView(page.titleScrollView()->buttonArray()[static_cast<size_t>(index)]));
        advance(1.0); // the pages scroll into place
        settle();
        auto list = std::dynamic_pointer_cast<XQGoodsListViewController>(
            index == 0 ? page.linkController() : index == 1 ? page.wantController() : page.ownedController());
        EXPECT_TRUE(waitForList(*list));
        return *list;
    }

    static std::vector<std::string> counts(XQPersonalGoodsViewController& page)
    {
        return {page.linkNumLabel()->text(), page.wantNumLabel()->text(), page.ownedNumLabel()->text()};
    }

    static int32_t goodsIdAt(XQGoodsListViewController& list, size_t row)
    {
        auto goods = list.dataSource()->modelArray()[row].as<ATGoodsModel>();
        return goods ? goods->goodsId : 0;
    }

    // A leftward swipe across the row: whether it showed the row's delete button.
    bool swipe(XQGoodsListViewController& list, int64_t row)
    {
        auto table = list.tableView();
        auto path = kit::IndexPath::forRow(row, 0);
        table->layoutIfNeeded();
        auto cell = table->cellForRowAtIndexPath(path);
        if (!cell)
            return false;
        kit::Point mid = cell->convertPoint(cell->bounds().center(), nullptr);
        kit::testing::drag(window_, {mid.x + 120, mid.y}, {mid.x - 60, mid.y}, 0.25);
        settle();
        return table->rowShowingDeleteConfirmation() == path && table->deleteConfirmationButton();
    }

    // Drags past the end until the list stops growing (the last page had no cursor).
    void pageToEnd(XQGoodsListViewController& list)
    {
        auto table = list.tableView();
        for (int round = 0; round < 5; ++round) {
            const size_t before = list.dataSource()->modelArray().size();
            table->layoutIfNeeded();
            const double end = std::max(0.0, table->contentSize().height - table->bounds().height() +
                                                 table->contentInset().bottom);
            table->setContentOffset({0, end});
            kit::testing::drag(window_, {150, 400}, {150, 150}, 0.3);
            ASSERT_TRUE(waitForList(list));
            if (list.dataSource()->modelArray().size() == before)
                return;
        }
    }

    static size_t rowsOfGoods(XQGoodsListViewController& list, int32_t goodsId)
    {
        size_t found = 0;
        for (const auto& row : list.dataSource()->modelArray())
            found += row.as<ATGoodsModel>()->goodsId == goodsId ? 1 : 0;
        return found;
    }

    // The swipe, then a tap on its delete button, as the member deletes a row.
    bool swipeDelete(XQGoodsListViewController& list, int64_t row)
    {
        if (!swipe(list, row))
            return false;
        return tapView(list.tableView()->deleteConfirmationButton());
    }
};

TEST_F(GoodsListsTest, AnotherMembersPageListsTheirGoodsAndOffersNoDelete)
{
    auto page = openGoodsOf(10002);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "TA的物品");
    auto& owned = showList(*page, 2);
    auto asked = sent("/goods/my");
    bool ownedAsked = false;
    for (const auto& params : asked)
        ownedAsked = ownedAsked || params == Params{{"type", "2"}, {"userId", "10002"}, {"limit", "20"}, {"lastId", ""}};
    EXPECT_TRUE(ownedAsked);
    EXPECT_EQ(owned.title(), "TA的物品");
    EXPECT_EQ(owned.dataSource()->modelArray().size(), 3u);
    EXPECT_EQ(counts(*page), (std::vector<std::string>{"5", "7", "3"}));
    EXPECT_FALSE(swipe(owned, 0));

    // A row opens its goods page.
    const int32_t first = goodsIdAt(owned, 0);
    ASSERT_TRUE(tapRow(*owned.tableView(), kit::IndexPath::forRow(0, 0)));
    settle();
    auto goodsPage = top<XQGoodsDetailFrameViewController>();
    ASSERT_TRUE(goodsPage);
    EXPECT_EQ(goodsPage->goodsId(), first);
}

TEST_F(GoodsListsTest, OwnWantedListDeletesARowAtOnceAndTakesARefusalBack)
{
    auto page = openGoodsOf(10001);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "我的物品");
    // On one's own page the lists change by their titles only.
    EXPECT_FALSE(page->multiController()->scrollView()->isScrollEnabled());
    auto& marked = showList(*page, 0);
    EXPECT_FALSE(swipe(marked, 0));
    auto& wanted = showList(*page, 1);
    EXPECT_EQ(counts(*page), (std::vector<std::string>{"25", "45", "3"}));
    ASSERT_EQ(wanted.dataSource()->modelArray().size(), 20u);

    // Accepted: one request, the row and a total gone at once, the kept first page without it.
    const int32_t gone = goodsIdAt(wanted, 0);
    const size_t before = sent("/goods/delWant").size();
    ASSERT_TRUE(swipeDelete(wanted, 0));
    EXPECT_EQ(wanted.tableView()->numberOfRowsInSection(0), 19);
    EXPECT_EQ(counts(*page), (std::vector<std::string>{"25", "44", "3"}));
    EXPECT_EQ(events().back(), (kiv_test::Event{"myGoods", R"({"version_2":"desireDelete"})"}));
    ASSERT_TRUE(waitForList(wanted));
    auto deletes = sent("/goods/delWant");
    ASSERT_EQ(deletes.size(), before + 1);
    EXPECT_EQ(deletes.back(), (Params{{"goodsId", std::to_string(gone)}}));
    RZAutoCodingWarp::dropMemoryTier();
    auto kept = RZAutoCodingWarp::readFromFileName(wanted.cacheFileName());
    for (const auto& row : kept->modelArray())
        EXPECT_NE(row.as<ATGoodsModel>()->goodsId, gone);

    // Refused (the item left the list elsewhere): the row comes back in place with the old totals
    // and the server's message.
    const int32_t second = goodsIdAt(wanted, 1);
    sandbox().server().store().update("goods", [&](kit::Json& d) {
        auto& list = d["lists"]["10001"]["1"];
        kit::Json keptIds = kit::Json::array();
        for (const auto& id : list)
            if (id.get<int64_t>() != second)
                keptIds.push_back(id);
        list = keptIds;
    });
    ASSERT_TRUE(swipeDelete(wanted, 1));
    EXPECT_EQ(counts(*page)[1], "43");
    ASSERT_TRUE(waitForList(wanted));
    EXPECT_EQ(wanted.tableView()->numberOfRowsInSection(0), 19);
    EXPECT_EQ(goodsIdAt(wanted, 1), second);
    EXPECT_EQ(counts(*page), (std::vector<std::string>{"25", "44", "3"}));
    auto toasts = KQUtil::recentToasts();
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back(), "该物品不在列表中");
}

// After paging, an accepted delete keeps the first page only; a refusal that comes after a reload
// (or after another delete of the same goods) does not show the row twice.
TEST_F(GoodsListsTest, DeletesKeepTheFirstPageAndARefusalNeverDuplicatesARow)
{
    auto page = openGoodsOf(10001);
    ASSERT_TRUE(page);
    auto& wanted = showList(*page, 1);
    pageToEnd(wanted);
    ASSERT_EQ(wanted.dataSource()->modelArray().size(), 45u);
    wanted.tableView()->setContentOffset({0, 0});
    const int32_t gone = goodsIdAt(wanted, 0);
    ASSERT_TRUE(swipeDelete(wanted, 0));
    ASSERT_TRUE(waitForList(wanted));
    EXPECT_EQ(wanted.dataSource()->modelArray().size(), 44u) << "the rows on show stay";
    RZAutoCodingWarp::dropMemoryTier();
    auto kept = RZAutoCodingWarp::readFromFileName(wanted.cacheFileName());
    ASSERT_EQ(kept->modelArray().size(), 19u) << "the first page without the deleted row, not every row";
    for (const auto& row : kept->modelArray())
        EXPECT_NE(row.as<ATGoodsModel>()->goodsId, gone);

    // The server refuses every delete now, and holds its answers until the test lets them go.
    sandbox().server().router().replace("POST", "/goods/delWant", sandbox::Access::login, [](sandbox::Context&) {
        return sandbox::Reply::json({{"status", 500}, {"msg", "稍后再试"}});
    });
    auto gate = std::make_shared<sandbox::Gate>();
    sandbox().server().setFault("/goods/delWant", sandbox::Fault{.gate = gate});
    const int32_t held = goodsIdAt(wanted, 1);
    ASSERT_TRUE(swipeDelete(wanted, 1));
    ASSERT_TRUE(waitFor([&] { return gate->held() == 1; }));
    EXPECT_EQ(rowsOfGoods(wanted, held), 0u);
    // A reload meanwhile brings the row back with the server's totals; a second delete of it is held too.
    wanted.requestFirstPage();
    ASSERT_TRUE(waitFor([&] { return !wanted.isRequestFirstPage(); }));
    settle();
    ASSERT_EQ(rowsOfGoods(wanted, held), 1u);
    EXPECT_EQ(counts(*page)[1], "44");
    ASSERT_EQ(goodsIdAt(wanted, 1), held);
    ASSERT_TRUE(swipeDelete(wanted, 1));
    ASSERT_TRUE(waitFor([&] { return gate->held() == 2; }));
    EXPECT_EQ(counts(*page)[1], "43");
    gate->open();
    ASSERT_TRUE(waitForList(wanted));
    EXPECT_EQ(rowsOfGoods(wanted, held), 1u);
    EXPECT_EQ(goodsIdAt(wanted, 1), held);
    EXPECT_EQ(wanted.dataSource()->modelArray().size(), 20u);
    EXPECT_EQ(wanted.tableView()->numberOfRowsInSection(0), 20);
    EXPECT_EQ(counts(*page)[1], "44");
}

// A delete whose answer never comes puts the row back and says why: never silence, never success.
TEST_F(GoodsListsTest, ADeleteThatFailsInTransportPutsTheRowBackWithTheError)
{
    auto page = openGoodsOf(10001);
    ASSERT_TRUE(page);
    auto& wanted = showList(*page, 1);
    for (auto kind : {sandbox::Fault::Kind::drop, sandbox::Fault::Kind::http500}) {
        SCOPED_TRACE(static_cast<int>(kind));
        sandbox().server().setFault("/goods/delWant", sandbox::Fault{.kind = kind});
        advance(3.0); // the last toast has gone
        settle();
        const int32_t first = goodsIdAt(wanted, 0);
        KQUtil::clearRecentToasts();
        ASSERT_TRUE(swipeDelete(wanted, 0));
        ASSERT_TRUE(waitForList(wanted));
        EXPECT_EQ(goodsIdAt(wanted, 0), first);
        EXPECT_EQ(wanted.tableView()->numberOfRowsInSection(0), 20);
        EXPECT_EQ(counts(*page)[1], "45");
        auto toasts = KQUtil::recentToasts();
        ASSERT_EQ(toasts.size(), 1u) << "the failure is shown once: " << (toasts.empty() ? "" : toasts.front() + " / " + toasts.back());
        EXPECT_FALSE(toasts.back().empty());
        EXPECT_NE(toasts.back(), "已取消想要");
    }
    RZAutoCodingWarp::dropMemoryTier();
    auto kept = RZAutoCodingWarp::readFromFileName(wanted.cacheFileName());
    EXPECT_EQ(kept->modelArray().size(), 20u);
}

TEST_F(GoodsListsTest, PagingEndsWithoutACursorAndAnEmptyListSaysSo)
{
    auto page = openGoodsOf(10001);
    ASSERT_TRUE(page);
    auto& wanted = showList(*page, 1);
    auto table = wanted.tableView();
    // Drags past the end ask for the next page while the last one named a cursor: 20, 40, 45.
    for (size_t expected : {40u, 45u, 45u}) {
        table->layoutIfNeeded();
        const double end = std::max(0.0, table->contentSize().height - table->bounds().height() +
                                             table->contentInset().bottom);
        table->setContentOffset({0, end});
        kit::testing::drag(window_, {150, 400}, {150, 150}, 0.3);
        ASSERT_TRUE(waitForList(wanted));
        EXPECT_EQ(wanted.dataSource()->modelArray().size(), expected);
    }
    auto asked = sent("/goods/my");
    size_t wantedPages = 0;
    for (const auto& params : asked)
        wantedPages += params.at("type") == "1" ? 1 : 0;
    EXPECT_EQ(wantedPages, 3u);
    EXPECT_TRUE(wanted.emptyView()->isHidden());

    // A member without goods: the picture and "没有标识物品" in the list.
    nav_->popToRootViewControllerAnimated(false);
    settle();
    auto nobody = openGoodsOf(10003);
    ASSERT_TRUE(nobody);
    auto& empty = showList(*nobody, 0);
    EXPECT_FALSE(empty.emptyView()->isHidden());
    EXPECT_TRUE(kit::testing::findViewByText(empty.emptyView(), "没有标识物品"));
}

TEST_F(GoodsListsTest, FirstPagesAreKeptPerMemberAndNoMemberAsksNothing)
{
    auto mine = openGoodsOf(10001);
    ASSERT_TRUE(mine);
    showList(*mine, 1);
    nav_->popToRootViewControllerAnimated(false);
    settle();

    // Member 10002 logs in on the same device: 10001's kept rows never show in their lists.
    login(10002);
    auto list = XQGoodsListViewController::init(ATUsersModel{.userId = 10002}, XQGoodsListViewController::ListType::want);
    list->view();
    EXPECT_TRUE(list->dataSource()->modelArray().empty());
    auto again = XQGoodsListViewController::init(ATUsersModel{.userId = 10001}, XQGoodsListViewController::ListType::want);
    again->view();
    EXPECT_EQ(again->dataSource()->modelArray().size(), 20u) << "10001's own kept page, under 10001's name";
    EXPECT_FALSE(again->isMySelf());
    EXPECT_FALSE(again->tableView()->swipeToDeleteRowAtIndexPath(kit::IndexPath::forRow(0, 0)));

    // Without a member nothing is asked.
    ASSERT_TRUE(waitFor([] { return kit::net::HttpSession::unfinishedTaskCount() == 0; }));
    const size_t asked = sent("/goods/my").size();
    auto none = XQGoodsListViewController::init(std::nullopt, XQGoodsListViewController::ListType::owned);
    none->view();
    settle();
    EXPECT_EQ(sent("/goods/my").size(), asked);
}

TEST_F(GoodsListsTest, AnAnswerWithoutDataIsAnEmptyLastPage)
{
    sandbox().server().router().replace("GET", "/goods/my", sandbox::Access::signed_, [](sandbox::Context&) {
        return sandbox::Reply::json({{"status", 200}, {"msg", "成功"}});
    });
    auto list = XQGoodsListViewController::init(ATUsersModel{.userId = 10001}, XQGoodsListViewController::ListType::link);
    push(list);
    ASSERT_TRUE(waitForList(*list));
    EXPECT_TRUE(list->dataSource()->modelArray().empty());
    EXPECT_FALSE(list->hasNextPage());
    EXPECT_FALSE(list->emptyView()->isHidden());
}

TEST_F(GoodsListsTest, Screenshots)
{
    forEachScreenWidth([&](int width) {
        auto page = openGoodsOf(10001);
        ASSERT_TRUE(page);
        auto& wanted = showList(*page, 1);
        letPicturesArrive();
        const std::string path = shotPath("my-goods-wanted", width);
        EXPECT_TRUE(kit::testing::screenshot(window_, path));
        EXPECT_EQ(kiv::test::placeholderPixels(path), 0);
        ASSERT_TRUE(swipe(wanted, 1));
        EXPECT_TRUE(kit::testing::screenshot(window_, shotPath("my-goods-swipe-delete", width)));
        // A tap elsewhere puts the button away without deleting.
        ASSERT_TRUE(tapRow(*wanted.tableView(), kit::IndexPath::forRow(3, 0)));
        EXPECT_FALSE(wanted.tableView()->deleteConfirmationButton());
        EXPECT_EQ(wanted.dataSource()->modelArray().size(), 20u);
        nav_->popToRootViewControllerAnimated(false);
        settle();
    });
}

} // namespace
} // namespace goods_test
