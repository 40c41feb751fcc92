// The hottest goods from the hot page's goods header and the followed goods from the follow feed's
// notice row, each reached as a member reaches it in the trends tab.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/Controller/Goods/GoodsFixture.h"
#include "tests/support/PlaceholderPixels.h"

#include "Controller/Discover/XQCommSearchController.h"
#include "Controller/Discover/XQSearchContainerController.h"
#include "Controller/Goods/XQFollowedGoodsUpdateViewController.h"
#include "Controller/Goods/XQGoodsDetailFrameViewController.h"
#include "Controller/Goods/XQHotGoodsListViewController.h"
#include "Controller/Trends/XQThredsListViewController.h"
#include "Controller/Trends/XQThredsViewController.h"
#include "Controller/Trends/XQTrendsHotCategoryViewController.h"
#include "View/Goods/XQFollowedGoodsUpdateCell.h"
#include "api/trend/ATTrendCoterieModel.h"
#include "core/RZAutoCodingWarp.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/SearchBar.h"
#include "kit/ui/TextField.h"
#include "kit/testing/TypeText.h"

namespace goods_test {
namespace {

using kiv_test::tapView;

// Each test starts from the trends home and gets to its list by taps. The helpers return a screen,
// and GoogleTest's ASSERT macros need a void function, so the helpers use EXPECT and return null
// or an unchecked pointer; the tests assert on what they get.
class HotAndFollowedTest : public GoodsTest {
protected:
    // The trends home on the stack, its follow feed loaded.
    std::shared_ptr<XQThredsViewController> showHome()
    {
        // Each call makes a new home and replaces the one in home_, so the caller should have
        // popped the earlier screens first.
        home_ = XQThredsViewController::init();
        push(home_);
        auto feed = home_->followListController();
        EXPECT_TRUE(waitForList(*feed));
        return home_;
    }

    // The hot page's "物品" header arrow opens the hottest goods.
    std::shared_ptr<XQHotGoodsListViewController> openHottest()
    {
        showHome();
        EXPECT_TRUE(tapView(kit::testing::findViewByText(window_, "热门")));
        auto hot = home_->hotCategoryController();
        // Two waits are needed: the page must have finished its first request, and its list must
        // have come to rest, before the goods header can be relied on.
        EXPECT_TRUE(waitFor([&] { return hot->isFirstRequestDone(); }));
        EXPECT_TRUE(waitForList(*hot));
        EXPECT_FALSE(hot->hotGoodsArray().empty());
        auto table = hot->tableView();
        advance(1.0); // any bounce of the table comes to rest
        settle();
        // Brings the header of section 2 to 64 points below the table's top edge. A header at y
        // 500 gives offset 436; one at y 40 would give -24, which is raised to 0.
        table->setContentOffset({0, std::max(0.0, table->rectForHeaderInSection(2).y() - 64)});
        settle();
        // The header view is asked for next, so the layout for the new offset has to be done by
        // then.
        table->layoutIfNeeded();
        auto header = table->headerViewForSection(2);
        EXPECT_TRUE(header);
        if (!header)
            return nullptr;
        // The first button found in the header is taken as its arrow, so a button placed before it
        // would change what this helper taps.
        auto arrows = kit::testing::findViewsOfClass<kit::Button>(header);
        EXPECT_FALSE(arrows.empty());
        if (arrows.empty())
            return nullptr;
        EXPECT_TRUE(tapView(arrows.front()));
        settle();
        // The list must be the top screen by now. Its rows are waited for here, so callers can
        // read them at once.
        auto list = top<XQHotGoodsListViewController>();
        EXPECT_TRUE(list);
        if (list)
            EXPECT_TRUE(waitForList(*list));
        return list;
    }

    // The follow feed's notice row "关注的物品" opens the followed goods.
    std::shared_ptr<XQFollowedGoodsUpdateViewController> openFollowed()
    {
        showHome();
        auto feed = home_->followListController();
        // The notice comes after the tenth trend: page on until it is there.
        int64_t noticeRow = -1;
        // Looks through the loaded rows and asks for another page while no notice is found, for at
        // most four rounds. The row number stays at -1 until then, which also serves as the result
        // when none turns up.
        for (int round = 0; round < 4 && noticeRow < 0; ++round) {
            const auto& rows = feed->dataSource()->modelArray();
            // The notice is the row whose type is 4. The loop does not stop at a match, so with
            // several such rows the last one would be taken.
            for (size_t i = 0; i < rows.size(); ++i)
                if (auto row = rows[i].as<ATTrendCoterieModel>(); row && row->type == 4)
                    noticeRow = static_cast<int64_t>(i);
            if (noticeRow < 0) {
                feed->requestNextPage();
                EXPECT_TRUE(waitForList(*feed));
            }
        }
        EXPECT_GE(noticeRow, 0);
        auto table = feed->tableView();
        // The row number is an index into the data, so the section wanted is the first one long
        // enough to hold it: row 10 needs a section of at least 11 rows.
        for (int64_t section = 0; section < table->numberOfSections(); ++section)
            if (noticeRow >= 0 && table->numberOfRowsInSection(section) > noticeRow) {
                EXPECT_TRUE(tapRow(*table, kit::IndexPath::forRow(noticeRow, section)));
                // One tap is enough; going on could tap the same row number in a later section.
                break;
            }
        settle();
        auto list = top<XQFollowedGoodsUpdateViewController>();
        EXPECT_TRUE(list);
        if (list)
            EXPECT_TRUE(waitForList(*list));
        return list;
    }

    void releaseScreens() override
    {
        // The home is held here as well as by the stack, so it has to be dropped for the screen to
        // go away.
        home_.reset();
        GoodsTest::releaseScreens();
    }

    std::shared_ptr<XQThredsViewController> home_;
};

// Follows the list through its life: first page, measured heights, paging to the end, a refresh,
// and a tap. The number of requests is checked along with the rows, so a needless request fails
// the test too.
TEST_F(HotAndFollowedTest, HottestGoodsPageByTheCursorAndOpenTheGoodsPage)
{
    auto list = openHottest();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "最热物品");
    auto asked = sent("/goods/hotList");
    ASSERT_FALSE(asked.empty());
    // The first page is asked for with an empty cursor, and with no other parameter.
    EXPECT_EQ(asked.back(), (std::map<std::string, std::string>{{"lastId", ""}}));
    const auto& rows = list->dataSource()->modelArray();
    ASSERT_EQ(rows.size(), 20u);
    // The most marked first.
    EXPECT_GE(rows[0].as<ATGoodsModel>()->labelCount, rows[19].as<ATGoodsModel>()->labelCount);
    // Heights are measured once per item and kept in it.
    const int measured = list->measuredRowCount();
    // Makes sure that something was measured at all; otherwise the equal counts after the reload
    // would prove nothing.
    EXPECT_GT(measured, 0);
    list->tableView()->reloadData();
    list->tableView()->layoutIfNeeded();
    EXPECT_EQ(list->measuredRowCount(), measured);
    // The height is kept in the goods model itself, which is how a reload can do without measuring
    // again.
    EXPECT_DOUBLE_EQ(rows[0].as<ATGoodsModel>()->height, 70.5);

    // Next pages by the cursor until the server names none (86 goods: 20, 40, 60, 80, 86).
    for (int page = 0; page < 6; ++page) {
        // Six calls are made where four pages remain. The two extra ones must send no request,
        // which the count of four new requests below confirms.
        list->requestNextPage();
        ASSERT_TRUE(waitForList(*list));
    }
    EXPECT_EQ(list->dataSource()->modelArray().size(), 86u);
    EXPECT_FALSE(list->hasNextPage());
    EXPECT_EQ(sent("/goods/hotList").size(), asked.size() + 4);
    // The last goods have no marks, which agrees with the order by falling count checked on the
    // first page.
    EXPECT_EQ(list->dataSource()->modelArray().back().as<ATGoodsModel>()->labelCount, 0);

    // A pull replaces every row with the first page.
    list->pullRefresh();
    ASSERT_TRUE(waitForList(*list));
    EXPECT_EQ(list->dataSource()->modelArray().size(), 20u);

    // A row: "hotPage" / "moreHotGoods", then its goods page.
    auto first = list->dataSource()->modelArray()[0].as<ATGoodsModel>();
    ASSERT_TRUE(tapRow(*list->tableView(), kit::IndexPath::forRow(0, 0)));
    settle();
    EXPECT_EQ(events().back(), (kiv_test::Event{"hotPage", R"({"version_2":"moreHotGoods"})"}));
    auto goodsPage = top<XQGoodsDetailFrameViewController>();
    ASSERT_TRUE(goodsPage);
    EXPECT_EQ(goodsPage->goodsId(), first->goodsId);
}

// One visit to the list, in order: the tap on a row with updates, the goods page and the way back,
// then the search in the table's header.
TEST_F(HotAndFollowedTest, FollowedGoodsShowTheMembersUpdatesAndHideABadgeOnATap)
{
    auto list = openFollowed();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "关注的物品");
    auto asked = sent("/goods/follow");
    ASSERT_FALSE(asked.empty());
    // The first request is the one checked, since it carries the empty cursor together with the
    // member's id and the page size.
    EXPECT_EQ(asked.front(), (std::map<std::string, std::string>{{"userId", "10001"}, {"limit", "20"}, {"lastId", ""}}));
    auto table = list->tableView();
    EXPECT_EQ(table->numberOfRowsInSection(0), 20);

    // A row with unseen updates: the badge goes at once, the event, then the goods page.
    int64_t unseen = -1;
    const auto& rows = list->dataSource()->modelArray();
    // Stops at the first row with unread updates; the test cannot go on if the sandbox offers
    // none.
    for (size_t i = 0; i < rows.size() && unseen < 0; ++i)
        if (rows[i].as<ATGoodsFollowModel>()->unread > 0)
            unseen = static_cast<int64_t>(i);
    ASSERT_GE(unseen, 0);
    // The model is fetched before the tap, and its unread count is read again afterwards: the tap
    // must clear the row's data as well as hide the badge.
    auto model = rows[static_cast<size_t>(unseen)].as<ATGoodsFollowModel>();
    ASSERT_TRUE(tapRow(*table, kit::IndexPath::forRow(unseen, 0)));
    // The cell is looked up before settle(), so the badge has to be hidden by the tap itself and
    // not by a later reload.
    auto cell = std::dynamic_pointer_cast<XQFollowedGoodsUpdateCell>(table->cellForRowAtIndexPath(kit::IndexPath::forRow(unseen, 0)));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->dotLabel()->isHidden());
    EXPECT_EQ(model->unread, 0);
    EXPECT_EQ(events().back(), (kiv_test::Event{"trendsHome", R"({"version_2":"followGoodsCell"})"}));
    settle();
    auto goodsPage = top<XQGoodsDetailFrameViewController>();
    ASSERT_TRUE(goodsPage);
    EXPECT_EQ(goodsPage->goodsId(), model->goods.goodsId);
    dismissGoodsHint();
    nav_->popViewControllerAnimated(false);
    settle();
    // Back on the list (no new request), the row still shows no badge.
    EXPECT_TRUE(cell->dotLabel()->isHidden());

    // The search heads the table, opens on its goods tab and counts as the trends home's.
    auto search = std::dynamic_pointer_cast<XQCommSearchController>(list->searchController());
    ASSERT_TRUE(search);
    EXPECT_EQ(table->tableHeaderView(), search->searchBar());
    EXPECT_EQ(search->searchBar()->placeholder(), "搜索其他物品");
    ASSERT_TRUE(tapView(search->searchBar()->searchField()));
    auto recorded = events();
    // The event is searched for in the whole record, because opening the search may record others
    // around it.
    EXPECT_NE(std::find(recorded.begin(), recorded.end(), kiv_test::Event{"trendsHome", R"({"version_2":"search"})"}),
              recorded.end());
    auto results = search->searchResultController();
    EXPECT_EQ(results->searchType(), XQCommSearchType::Goods);
    // The text goes in as typed keys after the tap on the field, so the search runs through the
    // same path as a member's typing.
    ASSERT_TRUE(kit::testing::typeText("AJ"));
    ASSERT_TRUE(kit::testing::pressReturn());
    settle();
    EXPECT_EQ(results->searchText(), "AJ");
    EXPECT_EQ(results->searchTextType(), XQSearchTextType::Search);
}

// Rows kept for one member must not show for the next one who logs in on the same device. Members
// with different numbers of goods are used, so a mix-up shows in the count.
TEST_F(HotAndFollowedTest, FollowedGoodsAreEachMembersOwn)
{
    auto list = openFollowed();
    ASSERT_TRUE(list);
    const auto ofFirst = list->dataSource()->modelArray().size();
    // The first member's list leaves the stack before the login changes.
    nav_->popToRootViewControllerAnimated(false);
    settle();
    login(10002);
    auto other = XQFollowedGoodsUpdateViewController::init();
    // Asking for the view loads it. The rows are checked before the screen is pushed and its list
    // waited for, so rows found here would have been kept from earlier.
    other->view();
    EXPECT_TRUE(other->dataSource()->modelArray().empty()) << "10001's kept rows are not 10002's";
    push(other);
    ASSERT_TRUE(waitForList(*other));
    EXPECT_EQ(other->dataSource()->modelArray().size(), 6u);
    EXPECT_NE(other->dataSource()->modelArray().size(), ofFirst);
    EXPECT_EQ(sent("/goods/follow").back().at("userId"), "10002");

    // An answer without data keeps the rows on show.
    sandbox().server().router().replace("GET", "/goods/follow", sandbox::Access::signed_, [](sandbox::Context&) {
        // The answer reports success but has no data field, which is a different case from an
        // answer with an empty list.
        return sandbox::Reply::json({{"status", 200}, {"msg", "成功"}});
    });
    other->pullRefresh();
    ASSERT_TRUE(waitForList(*other));
    EXPECT_EQ(other->dataSource()->modelArray().size(), 6u);
}

// A later page answered without data is an empty last page: the rows stay and paging ends, so the
// next drag past the end asks nothing.
TEST_F(HotAndFollowedTest, ALaterPageWithoutDataEndsPaging)
{
    auto list = openFollowed();
    ASSERT_TRUE(list);
    // The first page must have come with real data before the route is replaced, so that the
    // answer without data belongs to a later page.
    ASSERT_EQ(list->dataSource()->modelArray().size(), 20u);
    ASSERT_TRUE(list->hasNextPage());
    sandbox().server().router().replace("GET", "/goods/follow", sandbox::Access::signed_, [](sandbox::Context&) {
        return sandbox::Reply::json({{"status", 200}, {"msg", "成功"}});
    });
    auto table = list->tableView();
    const size_t before = sent("/goods/follow").size();
    // Both drags expect the same total: the first sends one request, and the second sends none
    // because paging has ended.
    for (size_t asked : {before + 1, before + 1}) {
        table->layoutIfNeeded();
        // The offset at which the last row rests at the bottom edge: with content 2000 high,
        // bounds of 603 and an inset of 49 it is 1446. Content shorter than the table gives 0.
        const double end = std::max(0.0, table->contentSize().height - table->bounds().height() +
                                             table->contentInset().bottom);
        table->setContentOffset({0, end});
        // The finger moves up by 250 points, which pulls the table past the end set above.
        kit::testing::drag(window_, {150, 400}, {150, 150}, 0.3);
        ASSERT_TRUE(waitForList(*list));
        EXPECT_EQ(sent("/goods/follow").size(), asked);
        EXPECT_EQ(list->dataSource()->modelArray().size(), 20u);
        EXPECT_FALSE(list->hasNextPage());
    }
}

// Both lists are pictured in one round. Each helper builds its own home, so the stack is popped to
// its root between them.
TEST_F(HotAndFollowedTest, Screenshots)
{
    forEachScreenWidth([&](int width) {
        auto hot = openHottest();
        ASSERT_TRUE(hot);
        letPicturesArrive();
        std::string path = shotPath("hottest-goods", width);
        EXPECT_TRUE(kit::testing::screenshot(window_, path));
        // The pictures have been waited for, so a placeholder colour still found in the image
        // means that one was not drawn.
        EXPECT_EQ(kiv::test::placeholderPixels(path), 0);
        nav_->popToRootViewControllerAnimated(false);
        settle();
        auto followed = openFollowed();
        ASSERT_TRUE(followed);
        letPicturesArrive();
        path = shotPath("followed-goods", width);
        EXPECT_TRUE(kit::testing::screenshot(window_, path));
        EXPECT_EQ(kiv::test::placeholderPixels(path), 0);
        nav_->popToRootViewControllerAnimated(false);
        settle();
        home_.reset();
    });
}

} // namespace
} // namespace goods_test
