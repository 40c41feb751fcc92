// The reward rankings of a room, opened from the coin total of the room's header: the overall and
// the day's lists with their requests, pages, cells, taps and cached first pages.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Live/LiveFixture.h"
#include "tests/Controller/Live/LiveRankingSupport.h"

#include "Controller/Live/XQLiveRewardListViewController.h"
#include "Controller/Live/XQLiveRewardRankViewController.h"
#include "View/Live/XQLiveRewardListCell.h"
#include "View/Live/XQLiveRewardListMedalCell.h"
#include "View/News/VCTitleScrollView.h"
#include "api/room/ATRewardTopModel.h"
#include "core/RZAutoCodingWarp.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableView.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"

namespace live_test {
namespace {

class LiveRankingTest : public LiveTest {
protected:
    std::shared_ptr<XQLiveRewardRankViewController> openRanking()
    {
        auto room = openLiveRoom(9001);
        if (!room)
            return nullptr;
        EXPECT_TRUE(tapCoinTotal(window_, *room->headerController()));
        settle();
        advance(1); // the pages slide on the clock
        settle();
        auto ranking = std::dynamic_pointer_cast<XQLiveRewardRankViewController>(top());
        EXPECT_TRUE(ranking) << "the coin total opens the rankings";
        if (ranking)
            EXPECT_TRUE(answered("/room/rewardTop"));
        return ranking;
    }
    static int64_t rows(XQLiveRewardListViewController& list)
    {
        return list.numberOfRowsInSection(*list.tableView(), 0);
    }
    // Drags the list upwards from its last row, as the member's finger does.
    void dragPastTheEnd(XQLiveRewardListViewController& list)
    {
        auto& table = *list.tableView();
        table.scrollToRowAtIndexPath(kit::IndexPath::forRow(rows(list) - 1, 0), kit::TableViewScrollPosition::bottom, false);
        kit::testing::drag(window_, {160, 400}, {160, 100}, 0.3);
        settle();
        answered("/room/rewardTop");
    }
    // A ranking's rows as the list holds them: member, coin and place, top first.
    struct Place {
        int64_t userId;
        int64_t amount;
        int64_t index;
        bool operator==(const Place&) const = default;
    };
    static std::vector<Place> places(XQLiveRewardListViewController& list)
    {
        std::vector<Place> out;
        for (const auto& model : list.dataSource()->modelArray())
            if (auto row = model.as<ATRewardTopModel>())
                out.push_back({row->userInfo.userId, row->amount, row->index});
        return out;
    }
    // The sandbox's ranking of one kind ("overall" or "day"), in the order it keeps it.
    std::vector<Place> sandboxRanking(const char* kind)
    {
        std::vector<Place> out;
        int64_t index = 1;
        for (const auto& row : kit::json::list(sandbox().server().store().get("rewardTop"), kind))
            out.push_back({kit::json::integer(row, "userId"), kit::json::integer(row, "amount"), index++});
        return out;
    }
    // The title the bar shows selected (none or more than one: empty).
    std::string selectedTitle(XQLiveRewardRankViewController& ranking)
    {
        std::string title;
        for (const auto& button : ranking.titleScrollView()->buttonArray())
            if (button->isSelected()) {
                if (!title.empty())
                    return "";
                title = button->titleForState(kit::ControlState::normal).value_or("");
            }
        return ranking.titleScrollView()->currentPage() == (title == "日榜" ? 1 : 0) ? title : "";
    }
};

TEST_F(LiveRankingTest, TheCoinTotalOpensBothListsAndTheScreenEndsOnTheDaysRanking)
{
    auto ranking = openRanking();
    ASSERT_TRUE(ranking);
    EXPECT_EQ(ranking->title(), "排行榜");
    // Both lists asked while the screen was built (the two requests run side by side, so the
    // server may take them in either order).
    auto sent = requestParams("/room/rewardTop");
    ASSERT_EQ(sent.size(), 2u);
    if (kit::json::text(sent[0], "type") == "1")
        std::swap(sent[0], sent[1]);
    const std::vector<kit::Json> expected{{{"lastId", ""}, {"roomId", "9001"}, {"type", "0"}},
                                          {{"lastId", ""}, {"roomId", "9001"}, {"type", "1"}}};
    EXPECT_EQ(sent, expected) << "no limit: the server's page size";
    EXPECT_EQ(ranking->multiController()->currentPage(), 1);
    EXPECT_EQ(selectedTitle(*ranking), "日榜");
    EXPECT_EQ(ranking->dayController()->cacheFileName(), "XQLiveRewardListViewController_9001_1");
    EXPECT_EQ(events().back(), (Event{"live", R"({"version_2":"rewardRank"})"}));

    // "总榜" scrolls back; the bar follows when the scroll ends.
    ASSERT_TRUE(kiv_test::tapView(ranking->titleScrollView()->buttonArray()[0]));
    settle();
    advance(1);
    settle();
    EXPECT_EQ(ranking->multiController()->currentPage(), 0);
    EXPECT_EQ(selectedTitle(*ranking), "总榜");
}

TEST_F(LiveRankingTest, TheListsPageByTheCursorAndShowMedalsOnTheFirstThreeRows)
{
    auto ranking = openRanking();
    ASSERT_TRUE(ranking);
    auto& day = *ranking->dayController();
    EXPECT_EQ(rows(day), 7);
    EXPECT_EQ(day.lastId(), "") << "one page";
    auto& total = *ranking->totalController();
    EXPECT_EQ(rows(total), 20);
    const std::string cursor = total.lastId();
    EXPECT_FALSE(cursor.empty());

    // Page 0 shows the overall list: the next page when the member drags past its end.
    ASSERT_TRUE(kiv_test::tapView(ranking->titleScrollView()->buttonArray()[0]));
    settle();
    advance(1);
    settle();
    dragPastTheEnd(total);
    auto sent = requestParams("/room/rewardTop");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2], (kit::Json{{"lastId", cursor}, {"roomId", "9001"}, {"type", "0"}}));
    EXPECT_EQ(rows(total), 26);
    EXPECT_EQ(total.lastId(), "");

    // Each list holds its own ranking in the server's order, the most coin first, the places
    // counting on across the pages.
    struct Kind {
        const char* kind;
        XQLiveRewardListViewController* list;
    };
    for (const Kind k : {Kind{"overall", &total}, Kind{"day", &day}}) {
        SCOPED_TRACE(k.kind);
        const std::vector<Place> expected = sandboxRanking(k.kind);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(places(*k.list), expected);
        EXPECT_TRUE(std::is_sorted(expected.begin(), expected.end(),
                                   [](const Place& a, const Place& b) { return a.amount > b.amount; }));
    }
    EXPECT_NE(places(total).front(), places(day).front()) << "type 0 and type 1 are different rankings";
    dragPastTheEnd(total);
    EXPECT_EQ(requestParams("/room/rewardTop").size(), 3u) << "an empty cursor ends the paging";

    // The kind of cell follows the row: medals on rows 0 to 2, the place number from row 3.
    auto& table = *total.tableView();
    table.scrollToRowAtIndexPath(kit::IndexPath::forRow(0, 0), kit::TableViewScrollPosition::top, false);
    settle();
    for (int64_t row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        auto cell = table.cellForRowAtIndexPath(kit::IndexPath::forRow(row, 0));
        ASSERT_TRUE(cell);
        EXPECT_DOUBLE_EQ(cell->frame().height(), row < 3 ? 85 : 50);
        if (row < 3) {
            auto medal = std::dynamic_pointer_cast<XQLiveRewardListMedalCell>(cell);
            ASSERT_TRUE(medal);
            EXPECT_EQ(medal->medalView()->image(), kit::Image::named(row == 0 ? "232_rank_fir" : row == 1 ? "232_rank_snd" : "232_rank_trd"));
            EXPECT_EQ(medal->commentLabel()->text().rfind("打赏", 0), 0u);
        } else {
            auto plain = std::dynamic_pointer_cast<XQLiveRewardListCell>(cell);
            ASSERT_TRUE(plain);
            EXPECT_EQ(plain->rankLabel()->text(), std::to_string(row + 1));
            EXPECT_EQ(plain->commentLabel()->text().rfind("送出", 0), 0u);
        }
    }

    // A row opens its member's page on the ranking's navigation stack.
    auto second = table.cellForRowAtIndexPath(kit::IndexPath::forRow(1, 0));
    ASSERT_TRUE(kiv_test::tapView(second));
    settle();
    EXPECT_NE(top(), ranking);
    EXPECT_EQ(nav()->viewControllers()[nav()->viewControllers().size() - 2], ranking);
}

TEST_F(LiveRankingTest, AMedalCellShowsNoMedalOutsideTheFirstThreePlaces)
{
    auto cell = XQLiveRewardListMedalCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "m");
    ATRewardTopModel row;
    row.amount = 300;
    row.userInfo = member(10002, "潮流小鹿");
    row.userInfo.icon.clear();
    struct Case {
        int32_t index;
        const char* medal;
    };
    for (const Case c : {Case{1, "232_rank_fir"}, Case{5, nullptr}, Case{3, "232_rank_trd"}, Case{0, nullptr}}) {
        SCOPED_TRACE(c.index);
        row.index = c.index;
        cell->fillModel(row);
        EXPECT_EQ(cell->medalView()->image(), c.medal ? kit::Image::named(c.medal) : nullptr);
    }
    EXPECT_EQ(cell->commentLabel()->text(), "打赏300Kiv币");
    EXPECT_EQ(cell->nameLabel()->text(), "潮流小鹿");
    EXPECT_TRUE(cell->headerView()->image()) << "the default avatar for a member without one";
}

TEST_F(LiveRankingTest, EachRoomAndTypeShowsItsCachedFirstPageBeforeTheAnswer)
{
    auto ranking = openRanking();
    ASSERT_TRUE(ranking);
    ASSERT_TRUE(kiv_test::tapBackItem(ranking));
    settle();
    ranking.reset();

    // The answers held: both lists show what they cached.
    auto gate = std::make_shared<sandbox::Gate>();
    sandbox().server().setFault("/room/rewardTop", sandbox::Fault{sandbox::Fault::Kind::none, 0, 0.02, 16, gate});
    auto room = std::dynamic_pointer_cast<XQLiveRoomMainController>(top());
    ASSERT_TRUE(room);
    ASSERT_TRUE(tapCoinTotal(window_, *room->headerController()));
    settle();
    ranking = std::dynamic_pointer_cast<XQLiveRewardRankViewController>(top());
    ASSERT_TRUE(ranking);
    EXPECT_EQ(rows(*ranking->totalController()), 20);
    EXPECT_EQ(rows(*ranking->dayController()), 7);
    EXPECT_NE(RZAutoCodingWarp::readFromFileName("XQLiveRewardListViewController_9001_0")->modelArray().size(),
              RZAutoCodingWarp::readFromFileName("XQLiveRewardListViewController_9001_1")->modelArray().size())
        << "one record per type";
    EXPECT_TRUE(RZAutoCodingWarp::readFromFileName("XQLiveRewardListViewController_9002_1")->modelArray().empty())
        << "and per room";
    gate->open();
    ASSERT_TRUE(answered("/room/rewardTop"));
    sandbox().server().setFault("/room/rewardTop", sandbox::Fault{});
    EXPECT_EQ(rows(*ranking->dayController()), 7);
}

} // namespace
} // namespace live_test
