// The trends entrance row and the hot topics and clock-ins row, filled and tapped where a member
// taps them.
#include "tests/Controller/Discover/DiscoverFixture.h"

#include "Util/XQMarginManager.h"
#include "View/Discover/XQEntryButton.h"
#include "View/Discover/XQHotForumAndClockInCell.h"
#include "View/Trends/XQMuchEnterCell.h"
#include "api/trend/ATEntryModel.h"
#include "kit/ui/Button.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/Window.h"

namespace {

class DiscoverCellsTest : public discover_test::DiscoverTest {
protected:
    // Shows `cell` `height` high in a window of the main screen's size.
    kiv_test::HostWindow host(const std::shared_ptr<kit::View>& cell, double height)
    {
        auto host = kiv_test::HostWindow::open();
        cell->setFrame({0, 100, kit::Screen::mainScreen().bounds().size.width, height});
        host.root->view()->addSubview(cell);
        host.window->layoutIfNeeded();
        return host;
    }
};

struct EntryTaps final : XQMuchEnterCellDelegate {
    std::vector<std::pair<int64_t, std::string>> taps;
    void entryButtonTaped(int64_t entryId, const std::string& desc) override { taps.emplace_back(entryId, desc); }
};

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
    ASSERT_EQ(cell->enterArray().size(), 4u);
    struct Case {
        int count;
        double width, height, contentWidth;
    };
    for (const Case& c : {Case{4, m.enterWidth, m.enterHeight, w},
                          Case{6, m.enterLargeWidth, m.enterLargeHeight, (m.enterLargeWidth + 5) * 6 + 15}}) {
        SCOPED_TRACE(c.count);
        cell->fillModel(entrances(c.count));
        ASSERT_EQ(cell->enterArray().size(), static_cast<size_t>(c.count));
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
    cell->fillModel(entrances(2));
    cell->setDelegate(taps);
    cell->scrollView()->setContentOffset({cell->scrollView()->contentSize().width - cell->scrollView()->bounds().width(), 0});
    window.window->layoutIfNeeded();
    ASSERT_TRUE(kiv_test::tapView(cell->enterArray()[5]));
    EXPECT_EQ(taps->taps.size(), 1u);
    EXPECT_EQ(events().back(), (kiv_test::Event{"trendsHome", R"({"version_2":"entrance[15]"})"}));
}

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
    EXPECT_EQ(taps->calls.size(), 0u);
    cell->fillData(clockIns(3), topics(3));
    size_t recorded = events().size();
    for (const auto& view : std::vector<std::shared_ptr<kit::View>>{cell->topicSndLabel(), cell->rightClockEventView()})
        ASSERT_TRUE(kiv_test::tapView(view));
    // The clock-ins header left of the arrow, then the arrow.
    auto header = cell->clockInHeader();
    kit::testing::tapAt(window.window, header->convertPoint({10, header->bounds().height() / 2}, nullptr));
    ASSERT_TRUE(kiv_test::tapView(cell->arrowButton()));
    EXPECT_EQ(taps->calls, (std::vector<std::string>{"topic 话题2", "clockIn 打卡2", "more", "more"}));
    EXPECT_EQ(events().size(), recorded + 1);
    // The topics header takes no taps.
    ASSERT_FALSE(kiv_test::tapView(cell->topicHeader()));
    EXPECT_EQ(taps->calls.size(), 4u);
    kit::Screen::configureMain(kit::Screen::Preset::standard);
}

} // namespace
