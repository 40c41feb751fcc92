// The trends entrance row and the hot topics and clock-ins row, filled and tapped where a member
// taps them.
#include "tests/Controller/Discover/DiscoverFixture.h"

#include "Util/VexorConstants.h"
#include "Util/XQMarginManager.h"
#include "core/XQTheme.h"
#include "View/Discover/XQDiscoverCells.h"
#include "View/Base/XQEntryButton.h"
#include "View/Discover/XQHotForumAndClockInCell.h"
#include "View/Trends/XQMuchEnterCell.h"
#include "api/trend/ATEntryModel.h"
#include "kit/ui/Button.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/Window.h"

namespace {

// The tests share one helper that puts a single cell into a window, so that layout runs and taps
// can find their view. The events the tests read through events() come from the base fixture.
class DiscoverCellsTest : public discover_test::DiscoverTest {
protected:
    // Shows `cell` `height` high in a window of the main screen's size.
    kiv_test::HostWindow host(const std::shared_ptr<kit::View>& cell, double height)
    {
        auto host = kiv_test::HostWindow::open();
        // The width is read from the main screen at this call, so a test that changes the screen
        // must do so before hosting. The cell starts 100 down, and a test may set another frame
        // afterwards.
        cell->setFrame({0, 100, kit::Screen::mainScreen().bounds().size.width, height});
        host.root->view()->addSubview(cell);
        host.window->layoutIfNeeded();
        return host;
    }
};

// Keeps each delegate call as an id and description pair, in the order of the taps, so one
// comparison checks the count, the order and both arguments.
struct EntryTaps final : XQMuchEnterCellDelegate {
    std::vector<std::pair<int64_t, std::string>> taps;
    void entryButtonTaped(int64_t entryId, const std::string& desc) override { taps.emplace_back(entryId, desc); }
};

// Builds a model whose entry ids run from 10, so the tile at index 2 carries id 12 and description
// "说明2". The two counts are fixed at 321 and 2 whatever the number of entries, so a model without
// entries still has counts to show.
ATTrendsEntryModel entrances(int count, const std::vector<std::string>& colours = {})
{
    ATTrendsEntryModel model;
    model.today = 321;
    model.count = 2;
    for (int i = 0; i < count; ++i) {
        ATEntryModel entry;
        entry.entryId = 10 + i;
        entry.title = "入口" + std::to_string(i);
        entry.desc = "说明" + std::to_string(i);
        entry.icon = "";
        // Entries past the end of `colours` get white. An empty string inside the list is passed
        // on as it stands, which lets a test feed the cell a missing colour.
        entry.color = i < static_cast<int>(colours.size()) ? colours[static_cast<size_t>(i)] : "#ffffff";
        model.entry.push_back(entry);
    }
    return model;
}

TEST_F(DiscoverCellsTest, TheEntranceRowLaysOutItsTilesByTheirNumber)
{
    const auto& m = XQMarginManager::sharedInstance();
    const double w = kit::Screen::mainScreen().bounds().size.width;
    auto cell = XQMuchEnterCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "enter");
    // Four tiles exist before the first fill, so the first case below fills tiles already there
    // and the second needs two more.
    ASSERT_EQ(cell->enterArray().size(), 4u);
    struct Case {
        int count;
        double width, height, contentWidth;
    };
    // Four tiles fit the screen, so the content is as wide as the screen. Six use the large size:
    // each takes its width plus a gap of 5, and the remaining 15 is the left margin of 10 plus 5
    // more at the end.
    for (const Case& c : {Case{4, m.enterWidth, m.enterHeight, w},
                          Case{6, m.enterLargeWidth, m.enterLargeHeight, (m.enterLargeWidth + 5) * 6 + 15}}) {
        SCOPED_TRACE(c.count);
        cell->fillModel(entrances(c.count));
        ASSERT_EQ(cell->enterArray().size(), static_cast<size_t>(c.count));
        // Tile i must start at 10 + i * (width + 5); x is carried along instead of being read from
        // the tile before, so one misplaced tile does not shift what is expected of the next.
        double x = 10;
        for (const auto& tile : cell->enterArray()) {
            EXPECT_DOUBLE_EQ(tile->frame().x(), x);
            EXPECT_DOUBLE_EQ(tile->frame().width(), c.width);
            EXPECT_DOUBLE_EQ(tile->frame().height(), c.height);
            x += c.width + 5;
        }
        EXPECT_DOUBLE_EQ(cell->scrollView()->contentSize().width, c.contentWidth);
        EXPECT_EQ(cell->totalLabel()->text(), "321 人今天记录了自己的状态");
        EXPECT_EQ(cell->todayLabel()->text(), "今天我记录了 2 次");
    }
    // No entrances: the counts and descriptions change, the six tiles stay as they were.
    auto none = entrances(0);
    // A number other than 321 proves that the fill did reach the labels, and that the unchanged
    // tiles are not just the result of a fill that was ignored.
    none.today = 5;
    cell->fillModel(none);
    EXPECT_TRUE(cell->descArray().empty());
    EXPECT_EQ(cell->enterArray().size(), 6u);
    EXPECT_EQ(cell->totalLabel()->text(), "5 人今天记录了自己的状态");
    EXPECT_DOUBLE_EQ(cell->scrollView()->contentSize().width, (m.enterLargeWidth + 5) * 6 + 15);
}

TEST_F(DiscoverCellsTest, EntranceColoursAndTaps)
{
    auto cell = XQMuchEnterCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "enter");
    // Four spellings: six digits with a hash in lower case, six without a hash in upper case,
    // three digits, and an empty string. The first two give the same colour, 160, 177, 194; the
    // short form is not expanded, and like the empty one it ends up white.
    cell->fillModel(entrances(4, {"#a0b1c2", "A0B1C2", "ABC", ""}));
    const kit::Color expected = kit::Color::fromRGB255(0xA0, 0xB1, 0xC2);
    EXPECT_EQ(cell->enterArray()[0]->backgroundColor(), expected);
    EXPECT_EQ(cell->enterArray()[1]->backgroundColor(), expected);
    EXPECT_EQ(cell->enterArray()[2]->backgroundColor(), kit::Color::whiteColor());
    EXPECT_EQ(cell->enterArray()[3]->backgroundColor(), kit::Color::whiteColor());

    auto window = host(cell, 120);
    auto taps = std::make_shared<EntryTaps>();
    cell->setDelegate(taps);
    ASSERT_TRUE(kiv_test::tapView(cell->enterArray()[2]));
    EXPECT_EQ(taps->taps, (std::vector<std::pair<int64_t, std::string>>{{12, "说明2"}}));
    EXPECT_EQ(events().back(), (kiv_test::Event{"trendsHome", R"({"version_2":"entrance[12]"})"}));
    // Without a delegate a tap is still recorded.
    cell->setDelegate({});
    ASSERT_TRUE(kiv_test::tapView(cell->enterArray()[0]));
    EXPECT_EQ(events().back(), (kiv_test::Event{"trendsHome", R"({"version_2":"entrance[10]"})"}));
    // A tile left from a longer fill only records its event.
    cell->fillModel(entrances(6));
    // The second fill has only two entries, but the six tiles stay, so index 5 can still be tapped
    // and still carries id 15 (10 + 5) from the fill before.
    cell->fillModel(entrances(2));
    cell->setDelegate(taps);
    // The content width less the visible width is the furthest scroll position, which brings the
    // last tile into view. The layout pass after it comes before the tap, so that the tap lands on
    // the tile where it now is.
    cell->scrollView()->setContentOffset({cell->scrollView()->contentSize().width - cell->scrollView()->bounds().width(), 0});
    window.window->layoutIfNeeded();
    ASSERT_TRUE(kiv_test::tapView(cell->enterArray()[5]));
    // The one call counted here is the earlier tap on index 2; the leftover tile added none
    // although the delegate is set again.
    EXPECT_EQ(taps->taps.size(), 1u);
    EXPECT_EQ(events().back(), (kiv_test::Event{"trendsHome", R"({"version_2":"entrance[15]"})"}));
}

// The subject follows from the id, so room 3 is named "房间3" and a test can tell rooms apart by
// their label. `marked` is the text a tile shows in place of the watchers once the room has ended.
ATRoomModel room(int64_t id, int32_t status, int32_t online, const std::string& marked = "回放")
{
    ATRoomModel model;
    model.roomId = id;
    model.status = status;
    model.online = online;
    model.marked = marked;
    model.subject = "房间" + std::to_string(id);
    return model;
}

// A live tile shows its watchers beside the icon, an ended one its mark over a dimmed cover in the
// darker bar; the same tile changes look with each fill. Tiles are made only for a longer list.
TEST_F(DiscoverCellsTest, LiveTilesShowWatchersOrTheEndMarkAndAreKeptForLongerLists)
{
    auto cell = XQLiveEnterCell::create("live");
    auto window = host(cell, XQLiveEnterCell::cellHeight());
    struct Case {
        ATRoomModel room;
        const char* text;
        bool ended;
    };
    // Status 0 is the ended case, while 1 and 2 both count as live. Room 3 has 7 watchers but must
    // show its mark instead. The order matters: the ended room sits between live ones, so the same
    // tile has to take on the ended look and then drop it again.
    for (const Case& c : {Case{room(1, 1, 0), "0", false}, Case{room(2, 1, 12345), "12345", false},
                          Case{room(3, 0, 7), "回放", true}, Case{room(4, 2, 30), "30", false},
                          Case{room(5, 1, 8), "8", false}}) {
        SCOPED_TRACE(c.room.roomId);
        cell->fillRooms({c.room});
        window.window->layoutIfNeeded();
        const auto& tile = cell->roomViewArr().at(0);
        EXPECT_EQ(tile->roomNameLabel()->text(), c.room.subject);
        EXPECT_EQ(tile->watchNumLabel()->text(), c.text);
        EXPECT_EQ(tile->watchIconView()->isHidden(), c.ended);
        EXPECT_EQ(tile->endMaskView()->isHidden(), !c.ended);
        EXPECT_EQ(tile->bottomView()->backgroundColor(), colorFromHex(c.ended ? 0x444C66 : 0x006677));
        // The name stops short of the count or the mark.
        EXPECT_LE(tile->roomNameLabel()->frame().maxX(), tile->watchNumLabel()->frame().minX());
        EXPECT_NEAR(tile->bottomView()->frame().height(), 26, 1e-9);
    }
    // Two tiles fill the screen: 10 at the left, 5 between them and 10 at the right make the 25
    // taken off before halving. A screen 375 wide gives tiles of 175.
    const double w = kit::Screen::mainScreen().bounds().size.width, roomWidth = (w - 25) / 2;
    struct Fill {
        int rooms;
        size_t tiles;
    };
    // The longest list comes first, so the five tiles it makes serve all the later fills. Two
    // rooms leave three tiles hidden, four bring two of them back, and none hides all five.
    for (const Fill& f : {Fill{5, 5}, Fill{2, 5}, Fill{4, 5}, Fill{0, 5}}) {
        SCOPED_TRACE(f.rooms);
        std::vector<ATRoomModel> rooms;
        for (int i = 0; i < f.rooms; ++i)
            rooms.push_back(room(10 + i, 1, i));
        cell->fillRooms(rooms);
        ASSERT_EQ(cell->roomViewArr().size(), f.tiles);
        for (size_t i = 0; i < f.tiles; ++i) {
            EXPECT_EQ(cell->roomViewArr()[i]->isHidden(), static_cast<int>(i) >= f.rooms) << i;
            // Hidden tiles keep their place in the row, so this holds for all five. The content
            // width below counts only the rooms given: with tiles of 175, four rooms make 10 + 4 *
            // 180 = 730, and no rooms leave 10.
            EXPECT_DOUBLE_EQ(cell->roomViewArr()[i]->frame().x(), 10 + static_cast<double>(i) * (5 + roomWidth));
        }
        EXPECT_DOUBLE_EQ(cell->roomAreaView()->contentSize().width, 10 + f.rooms * (5 + roomWidth));
    }
    EXPECT_EQ(cell->label()->text(), "大神直播");
    EXPECT_FALSE(cell->applyButton()->isHidden());
}

// The header's numbers are bold among the regular words; a second fill replaces the first.
TEST_F(DiscoverCellsTest, TheClockInHeaderWritesItsNumbersInBold)
{
    auto header = XQClockInHeader::create("header");
    header->fillNumber(5, 9);
    header->fillNumber(1234, 0);
    EXPECT_EQ(header->totalLabel()->text(), "1234 人今天记录了自己的状态");
    EXPECT_EQ(header->todayLabel()->text(), "今天我记录了 0 次");
    struct Case {
        std::shared_ptr<kit::Label> label;
        size_t at;
        bool bold;
    };
    // The positions count characters. In "1234 人今天…" 0 is the first digit and 5 the first word
    // character after the space; in "今天我记录了 0 次" 0 is a word character and 7 is the number.
    for (const Case& c : {Case{header->totalLabel(), 0, true}, Case{header->totalLabel(), 5, false},
                          Case{header->todayLabel(), 0, false}, Case{header->todayLabel(), 7, true}}) {
        ASSERT_TRUE(c.label->attributedText());
        auto attributes = c.label->attributedText()->attributesAt(c.at);
        ASSERT_TRUE(attributes.font);
        // The bold system face is what the program's font settings make of it.
        EXPECT_EQ(*attributes.font, c.bold ? kit::Font::boldSystemFont(12) : XQTheme::fontRegular(12))
            << c.label->text() << " at " << c.at;
        EXPECT_EQ(attributes.foregroundColor, XQTheme::grayText);
    }
    // With a width of 375 the right label must end at 365, the same margin of 10 that the left
    // label has at its start.
    header->setFrame({0, 0, 375, 40});
    header->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(header->totalLabel()->frame().y(), 20);
    EXPECT_DOUBLE_EQ(header->totalLabel()->frame().x(), 10);
    EXPECT_DOUBLE_EQ(header->todayLabel()->frame().maxX(), 365);
}

// A piece's delete button grows in at its top right over 0.25 s and shrinks away; the mode counts
// at once. The corner mark sits at the bottom right while the clock-in is not clocked.
TEST_F(DiscoverCellsTest, APieceShowsItsDeleteButtonAtItsCornerAndTheMarkBelow)
{
    auto piece = XQClockInPieceCell::create("piece");
    auto window = host(piece, 100);
    // Hosting stretched the piece to the screen's width, so it is given a tile's size here, before
    // the layout pass. The edges checked below are measured against this 113 by 100.
    piece->setFrame({10, 100, 113, 100});
    piece->fillImage("", "每日一鞋", false);
    window.window->layoutIfNeeded();
    const kit::Rect corner = piece->cornerLabelImageView()->frame();
    EXPECT_FALSE(piece->cornerLabelImageView()->isHidden());
    EXPECT_DOUBLE_EQ(corner.maxX(), 113);
    EXPECT_DOUBLE_EQ(corner.maxY(), 100);
    piece->deleteModel(true, false);
    EXPECT_TRUE(piece->deleteDisplay());
    EXPECT_FALSE(piece->deleteButton()->isHidden());
    // The button's frame follows its transform, so the animation has to finish before the position
    // is read. The identity transform checked first shows that it has reached full size.
    kiv_test::settleScreens();
    EXPECT_EQ(piece->deleteButton()->transform(), kit::AffineTransform::identity());
    EXPECT_DOUBLE_EQ(piece->deleteButton()->frame().maxX(), 113 - 11);
    EXPECT_DOUBLE_EQ(piece->deleteButton()->frame().y(), 6);
    EXPECT_EQ(piece->backgroundColor(), colorFromHex(0xE7E7EF));
    // Hidden and shown again before the shrinking ends: the button stays.
    piece->deleteModel(false, true);
    EXPECT_FALSE(piece->deleteDisplay());
    // The hide just before is still running here. Its end must not hide the button that this call
    // has asked for again, which is why the visibility is checked only after everything has
    // settled.
    piece->deleteModel(true, true);
    kiv_test::settleScreens();
    EXPECT_FALSE(piece->deleteButton()->isHidden());
    // The notification alone ends the delete mode, with no call on the piece. The mode changes at
    // once, while the button is hidden only when its animation is over.
    kit::NotificationCenter::defaultCenter().post(kNotificationClockInDeleteButtonHiddenChanged);
    EXPECT_FALSE(piece->deleteDisplay());
    kiv_test::settleScreens();
    EXPECT_TRUE(piece->deleteButton()->isHidden());
    EXPECT_EQ(piece->backgroundColor(), kit::Color::whiteColor());
    piece->fillImage("", "每日一鞋", true);
    EXPECT_TRUE(piece->cornerLabelImageView()->isHidden());
}

// All three callbacks write to one list, so the tests can check the order across topics, clock-ins
// and the "more" page, not just the number of each.
struct HotTaps final : XQHotForumAndClockInCellDelegate {
    std::vector<std::string> calls;
    void hotForumAndClockInCellEnterForum(const ATTopicHotModel& topic) override { calls.push_back("topic " + topic.title); }
    void hotForumAndClockInCellEnterClockInMainPage(const ATClockInModel& clockIn) override
    {
        calls.push_back("clockIn " + clockIn.title);
    }
    void hotForumAndClockInCellEnterMoreClockIn() override { calls.push_back("more"); }
};

std::vector<ATTopicHotModel> topics(int n)
{
    std::vector<ATTopicHotModel> out;
    for (int i = 0; i < n; ++i) {
        ATTopicHotModel topic;
        topic.title = "话题" + std::to_string(i + 1);
        out.push_back(topic);
    }
    return out;
}

// Only the first clock-in has participants, 25 of them. The others have 0, which must be written
// as "0 人参与" and so differs from the label of an empty place, which has no number at all.
std::vector<ATClockInModel> clockIns(int n)
{
    std::vector<ATClockInModel> out;
    for (int i = 0; i < n; ++i) {
        ATClockInModel clockIn;
        clockIn.clockInId = 100 + i;
        clockIn.title = "打卡" + std::to_string(i + 1);
        clockIn.total = i == 0 ? 25 : 0;
        out.push_back(clockIn);
    }
    return out;
}

TEST_F(DiscoverCellsTest, TheHotRowShowsTwoOfEachAndReportsWhatItShows)
{
    // The cell and its host take their sizes from the main screen, so the smaller one has to be
    // set before either is made.
    kit::Screen::configureMain(kit::Screen::Preset::compact); // 320 x 568
    auto cell = XQHotForumAndClockInCell::initWithStyle(kit::TableViewCellStyle::defaultStyle, "hot");
    EXPECT_EQ(cell->clockInFirSubLabel()->titleForState(kit::ControlState::normal), " 人参与");
    auto window = host(cell, XQHotForumAndClockInCell::kHeight);
    EXPECT_NEAR(cell->clockInHeader()->frame().x(), 122.4, 1e-9);
    EXPECT_NEAR(cell->clockInFirLabel()->frame().width(), 89.6, 1e-9);
    EXPECT_NEAR(cell->topicFirLabel()->font().pointSize(), 11.2, 1e-9);

    auto taps = std::make_shared<HotTaps>();
    // A missing list changes nothing.
    cell->fillData(std::nullopt, topics(3));
    EXPECT_TRUE(cell->topicArr().empty());
    EXPECT_EQ(cell->topicFirLabel()->text(), "");
    // One topic, two clock-ins: the topic shows, the second label stays empty and takes no topic.
    cell->fillData(clockIns(2), topics(1));
    EXPECT_EQ(cell->topicFirLabel()->text(), "话题1");
    EXPECT_EQ(cell->topicSndLabel()->text(), "");
    EXPECT_EQ(cell->clockInFirLabel()->text(), "打卡1");
    EXPECT_EQ(cell->clockInFirSubLabel()->titleForState(kit::ControlState::normal), "25 人参与");
    EXPECT_EQ(cell->clockInSndSubLabel()->titleForState(kit::ControlState::normal), "0 人参与");
    // Without a delegate a clock-in tap still records its event.
    ASSERT_TRUE(kiv_test::tapView(cell->leftClockEventView()));
    EXPECT_EQ(events().back(), (kiv_test::Event{"clockIn", R"({"version_2":"hotClockIn"})"}));
    cell->setDelegate(taps);
    ASSERT_TRUE(kiv_test::tapView(cell->topicFirLabel()));
    // The tap does reach the empty label, but there is no second topic to hand over, so the list
    // below holds only the first.
    ASSERT_TRUE(kiv_test::tapView(cell->topicSndLabel()));
    EXPECT_EQ(taps->calls, (std::vector<std::string>{"topic 话题1"}));

    // Three of each: the first two shown and reachable, the third neither.
    taps->calls.clear();
    cell->fillData(clockIns(3), topics(3));
    EXPECT_EQ(cell->topicSndLabel()->text(), "话题2");
    EXPECT_EQ(cell->clockInSndLabel()->text(), "打卡2");
    // A shorter list empties what it no longer has: one clock-in, then back to three.
    cell->fillData(clockIns(1), topics(3));
    EXPECT_EQ(cell->clockInSndLabel()->text(), "");
    EXPECT_EQ(cell->clockInSndSubLabel()->titleForState(kit::ControlState::normal), " 人参与");
    ASSERT_TRUE(kiv_test::tapView(cell->rightClockEventView()));
    // The calls were cleared before the last fills, so zero means that the emptied right half no
    // longer passes on the second clock-in it held a moment ago.
    EXPECT_EQ(taps->calls.size(), 0u);
    cell->fillData(clockIns(3), topics(3));
    // Four taps follow, on a topic, a clock-in, the header and the arrow. Comparing with this
    // count shows that only the clock-in tap records an event.
    size_t recorded = events().size();
    for (const auto& view : std::vector<std::shared_ptr<kit::View>>{cell->topicSndLabel(), cell->rightClockEventView()})
        ASSERT_TRUE(kiv_test::tapView(view));
    // The clock-ins header left of the arrow, then the arrow.
    auto header = cell->clockInHeader();
    // The point lies 10 in from the header's left edge at half its height, converted to the
    // window's coordinates. Tapping there keeps clear of the arrow, so the header's own tap is
    // tested and must report "more" just as the arrow does.
    kit::testing::tapAt(window.window, header->convertPoint({10, header->bounds().height() / 2}, nullptr));
    ASSERT_TRUE(kiv_test::tapView(cell->arrowButton()));
    EXPECT_EQ(taps->calls, (std::vector<std::string>{"topic 话题2", "clockIn 打卡2", "more", "more"}));
    EXPECT_EQ(events().size(), recorded + 1);
    // The topics header takes no taps.
    ASSERT_FALSE(kiv_test::tapView(cell->topicHeader()));
    EXPECT_EQ(taps->calls.size(), 4u);
    // The main screen is shared state, so the standard size is put back for whatever test runs
    // next.
    kit::Screen::configureMain(kit::Screen::Preset::standard);
}

} // namespace
