/*
 * Drives a strip of titles that follows a paged view, using a virtual clock in place of real
 * waiting. Tests build a strip, hand it a paged view standing at a chosen offset through didScroll
 * or didEndDecelerating, or fire a title's touch event, then read back colours, scales, selection
 * and scroll position. Scrolling blends the two titles around the offset, while coming to rest
 * selects one and clears the blend. Selection, growth and strip scrolling take time, so the clock
 * is advanced before their results are read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui/Label.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/Button.h"
#include "kit/ui/ScrollView.h"

#include "Util/VexorConstants.h"
#include "View/News/VCTitleScrollView.h"

namespace {

const std::vector<std::string> kSix{"推荐", "球鞋", "潮流", "发售", "视频", "专栏"};

// Rounds each channel to the nearest of 0 to 255 so that colours compare as exact integers; alpha
// is left out.
uint32_t hexOf(const kit::Color& c)
{
    auto channel = [](double v) { return static_cast<uint32_t>(std::lround(v * 255)); };
    return channel(c.red) << 16 | channel(c.green) << 8 | channel(c.blue);
}
// Nothing is masked, so each part has to lie within 0 to 255 or it would spill into its neighbour.
uint32_t rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return r << 16 | g << 8 | b;
}

// Keeps positions in call order, so a test sees a repeated or unwanted report as well as a lacking
// one.
struct Recorder : VCTitleScrollViewDelegate {
    std::vector<int64_t> taps;
    void titleDidSelected(int64_t index) override { taps.push_back(index); }
};

class TitleScrollViewTest : public kit::testing::VirtualClockTest {
protected:
    // The returned strip is already settled, with its first title grown to 1.2. A test of the
    // growth itself, or of a setting that must come before it, builds its strip directly.
    std::shared_ptr<VCTitleScrollView> makeBar(const std::vector<std::string>& titles = kSix)
    {
        auto bar = VCTitleScrollView::makeWithTArray(titles, 0xFB4265);
        bar->setFrame({0, 0, kScreenSize().width, 44});
        advance(0.2); // the first title's delayed growth
        return bar;
    }
    // The owner's paged view: one screen-wide page per title.
    std::shared_ptr<kit::ScrollView> pagedView(size_t pages)
    {
        double W = kScreenSize().width;
        auto paged = kit::ScrollView::create({0, 0, W, 400});
        paged->setContentSize({W * static_cast<double>(pages), 400});
        return paged;
    }
    // The transform's a entry is the horizontal factor, which equals the scale as long as the
    // title is not rotated.
    static double scaleOf(const std::shared_ptr<kit::Button>& b) { return b->transform().a; }
    static uint32_t normalColor(const std::shared_ptr<kit::Button>& b)
    {
        return hexOf(b->titleColorForState(kit::ControlState::normal));
    }
    static uint32_t selectedColor(const std::shared_ptr<kit::Button>& b)
    {
        return hexOf(b->titleColorForState(kit::ControlState::selected));
    }
};

TEST_F(TitleScrollViewTest, BuildsEqualPiecesWithSeparatorsAndGrowsTheFirstTitle)
{
    // The page offsets and strip positions in these tests are worked out for 320 points, so
    // another width stops the test here.
    ASSERT_EQ(kScreenSize().width, 320);
    auto bar = VCTitleScrollView::makeWithTArray(kSix, 0xFB4265);
    EXPECT_FALSE(bar->scrollsToTop());
    EXPECT_TRUE(VCTitleScrollView::makeWithTArray(kSix, 0xFB4265, 80)->scrollsToTop());
    ASSERT_EQ(bar->buttonArray().size(), 6u);
    EXPECT_EQ(bar->contentSize(), (kit::Size{420, 44}));
    EXPECT_EQ(bar->contentView()->frame(), (kit::Rect{0, 0, 420, 44}));
    for (size_t i = 0; i < 6; ++i) {
        auto b = bar->buttonArray()[i];
        // Tags count from 1, while the positions given to the delegate and to updateSelectIndex
        // count from 0.
        EXPECT_EQ(b->tag(), static_cast<int64_t>(i) + 1);
        EXPECT_EQ(b->frame(), (kit::Rect{70.0 * i, 0, 70, 44})) << i;
        EXPECT_EQ(b->currentTitle(), kSix[i]);
        EXPECT_EQ(b->isSelected(), i == 0);
        EXPECT_EQ(normalColor(b), 0xAAAABBu);
        EXPECT_EQ(selectedColor(b), 0xFB4265u);
    }
    EXPECT_EQ(bar->selectedButton(), bar->buttonArray()[0]);
    ASSERT_EQ(bar->verticalLineArray().size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        // Separators sit on the seams between titles, so six titles have five. They are centred in
        // the height: (44 - 10) / 2 = 17.
        EXPECT_EQ(bar->verticalLineArray()[i]->frame(), (kit::Rect{70.0 * (i + 1), 17, 0.5, 10}));
        EXPECT_TRUE(bar->verticalLineArray()[i]->isHidden());
    }
    EXPECT_EQ(bar->lastContentOffset(), (kit::Point{0, 0}));
    EXPECT_DOUBLE_EQ(scaleOf(bar->buttonArray()[0]), 1.0);
    advance(0.1);
    EXPECT_DOUBLE_EQ(scaleOf(bar->buttonArray()[0]), 1.2);

    bar->setIsVerticalLineHidden(false);
    for (const auto& line : bar->verticalLineArray())
        EXPECT_FALSE(line->isHidden());
    // Hiding one separator by hand makes a repeated setting visible: had the same value been
    // applied again, this line would show.
    bar->verticalLineArray()[0]->setHidden(true);
    bar->setIsVerticalLineHidden(false); // unchanged value: nothing happens
    EXPECT_TRUE(bar->verticalLineArray()[0]->isHidden());

    // A new list replaces every button and separator.
    bar->updateTitles({"新闻", "视频"});
    EXPECT_EQ(bar->buttonArray().size(), 2u);
    EXPECT_EQ(bar->verticalLineArray().size(), 1u);
    // Two buttons and one separator; a view left over from the six-title list would raise the
    // count.
    EXPECT_EQ(bar->contentView()->subviews().size(), 3u);
    EXPECT_EQ(bar->contentSize(), (kit::Size{140, 44}));

    auto single = makeBar({"只有一个"});
    EXPECT_TRUE(single->verticalLineArray().empty());
    auto empty = makeBar({});
    EXPECT_EQ(empty->contentSize(), (kit::Size{0, 44}));
    EXPECT_TRUE(empty->verticalLineArray().empty());
    // With no titles, selecting, blending and coming to rest must all find nothing to index and
    // leave the page at 0.
    empty->updateSelectIndex(0);
    auto paged = pagedView(3);
    paged->setContentOffset({160, 0});
    empty->didScroll(*paged);
    empty->didEndDecelerating(*paged);
    EXPECT_EQ(empty->currentPage(), 0);
}

// Colours and scales of the two titles while the paged view stands between pages.
TEST_F(TitleScrollViewTest, BlendsColoursAndScalesBetweenPages)
{
    struct Title {
        uint32_t normal, selected;
        double scale;
    };
    struct Case {
        const char* what;
        int64_t restingPage; // selected before the swipe
        double offset;
        std::map<int64_t, Title> titles; // by position
    };
    // A title holds a colour for each state, and selection picks between them. A blend therefore
    // changes only the colour on show: the selected one of the title being left, the normal one of
    // the title being approached.
    const Title rest{0xAAAABB, 0xFB4265, 1.0};
    const Title chosen{0xAAAABB, 0xFB4265, 1.2};
    // Each channel moves by its share of the difference, with the fraction dropped. Halfway, red
    // differs by 81 and moves 40, so the title being left goes from 251 to 211 and the one
    // approached from 170 to 210. Scale moves by 0.2 times the share: a quarter of the way gives
    // 1.15 and 1.05.
    const std::vector<Case> cases = {
        {"halfway to the second page",
         0,
         160,
         {{0, {0xAAAABB, rgb(211, 118, 144), 1.1}}, {1, {rgb(210, 118, 144), 0xFB4265, 1.1}}, {2, rest}}},
        {"a quarter to the second page",
         0,
         80,
         {{0, {0xAAAABB, rgb(231, 92, 122), 1.15}}, {1, {rgb(190, 144, 166), 0xFB4265, 1.05}}}},
        {"three quarters back from the second page",
         1,
         240,
         {{0, {rgb(190, 144, 166), 0xFB4265, 1.05}}, {1, {0xAAAABB, rgb(231, 92, 122), 1.15}}}},
        {"a tenth toward the last page",
         4,
         4 * 320 + 32,
         {{4, {0xAAAABB, rgb(243, 76, 109), 1.18}}, {5, {rgb(178, 160, 179), 0xFB4265, 1.02}}}},
        {"exactly on a page", 0, 320, {{0, chosen}, {1, rest}}},
        {"bounce before the first page", 0, -40, {{0, chosen}, {1, rest}}},
        {"pulled past the last page", 5, 5 * 320 + 40, {{5, chosen}, {4, rest}}},
    };
    for (const auto& c : cases) {
        auto bar = makeBar();
        bar->updateSelectIndex(c.restingPage);
        // Lets the selection's own scaling finish, so that it cannot mix with the blend under
        // test.
        advance(0.3);
        auto paged = pagedView(6);
        paged->setContentOffset({c.offset, 0});
        bar->didScroll(*paged);
        for (const auto& [position, want] : c.titles) {
            auto b = bar->buttonArray()[static_cast<size_t>(position)];
            EXPECT_EQ(normalColor(b), want.normal) << c.what << ", title " << position;
            EXPECT_EQ(selectedColor(b), want.selected) << c.what << ", title " << position;
            EXPECT_NEAR(scaleOf(b), want.scale, 1e-9) << c.what << ", title " << position;
        }
    }
}

TEST_F(TitleScrollViewTest, SelectingUndoesBlendsAndScalingCanBeOff)
{
    auto bar = makeBar();
    auto paged = pagedView(6);
    paged->setContentOffset({160, 0});
    bar->didScroll(*paged);
    paged->setContentOffset({320, 0});
    // 320 / 320 is page 1. Selecting it has to wipe the half blend left by the offset of 160, in
    // both colours of both titles.
    bar->didEndDecelerating(*paged); // comes to rest on page 1
    advance(0.3);
    EXPECT_EQ(bar->currentPage(), 1);
    EXPECT_TRUE(bar->buttonArray()[1]->isSelected());
    EXPECT_FALSE(bar->buttonArray()[0]->isSelected());
    for (const auto& b : bar->buttonArray()) {
        EXPECT_EQ(normalColor(b), 0xAAAABBu);
        EXPECT_EQ(selectedColor(b), 0xFB4265u);
    }
    EXPECT_DOUBLE_EQ(scaleOf(bar->buttonArray()[1]), 1.2);
    EXPECT_DOUBLE_EQ(scaleOf(bar->buttonArray()[0]), 1.0);
    EXPECT_EQ(bar->lastContentOffset(), (kit::Point{320, 0}));
    // Positions outside the titles are ignored, also when the paged view has more pages.
    bar->updateSelectIndex(-1);
    bar->updateSelectIndex(6);
    paged = pagedView(8);
    // Page 7 of this view has no title, as the six titles end at position 5.
    paged->setContentOffset({7 * 320, 0});
    bar->didEndDecelerating(*paged);
    EXPECT_EQ(bar->currentPage(), 1);

    auto flat = VCTitleScrollView::makeWithTArray(kSix, 0xFB4265);
    // Switched off before the clock moves, so the delayed growth of the first title is stopped
    // too.
    flat->setScaleWhenMove(false);
    advance(0.2);
    paged = pagedView(6);
    paged->setContentOffset({100, 0});
    flat->didScroll(*paged);
    flat->updateSelectIndex(2);
    advance(0.3);
    for (const auto& b : flat->buttonArray())
        EXPECT_DOUBLE_EQ(scaleOf(b), 1.0);
    EXPECT_EQ(normalColor(flat->buttonArray()[1]), 0xAAAABBu);
}

// Where the strip scrolls so that the chosen title shows with a neighbour (6 titles of 70 points on
// a 320-point screen; the strip can rest between 0 and 100).
TEST_F(TitleScrollViewTest, TapsScrollTheTitleIntoViewAndTellTheDelegate)
{
    struct Case {
        double from;
        size_t tapped;
        double to;
    };
    // Title 3 spans 210 to 280 and its right neighbour ends at 350, so the strip moves to 350 -
    // 320 = 30. Going left from 100, title 2 has a neighbour starting at 70, so it stops there.
    // Title 2 from 0 needs no move, since its neighbour ends at 280.
    const Case cases[] = {
        {0, 5, 100}, {0, 3, 30}, {100, 0, 0}, {0, 0, 0}, {0, 2, 0}, {100, 2, 70}, {30, 4, 100}, {100, 5, 100},
    };
    for (const auto& c : cases) {
        auto bar = makeBar();
        auto recorder = std::make_shared<Recorder>();
        bar->setTitleDelegate(recorder);
        bar->setContentOffset({c.from, 0});
        bar->buttonArray()[c.tapped]->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
        // Outlasts the strip's scroll animation, so the final offset is read.
        advance(0.6);
        EXPECT_DOUBLE_EQ(bar->contentOffset().x, c.to) << "from " << c.from << " tapping " << c.tapped;
        EXPECT_EQ(recorder->taps, std::vector<int64_t>{static_cast<int64_t>(c.tapped)});
        EXPECT_EQ(bar->currentPage(), static_cast<int64_t>(c.tapped));
        for (size_t i = 0; i < 6; ++i)
            EXPECT_EQ(bar->buttonArray()[i]->isSelected(), i == c.tapped);
    }
}

TEST_F(TitleScrollViewTest, ATapHoldsOffBlendingForHalfASecond)
{
    auto bar = makeBar();
    auto recorder = std::make_shared<Recorder>();
    bar->setTitleDelegate(recorder);
    auto first = bar->buttonArray()[0];
    first->sendActionsForControlEvents(kit::ControlEvents::touchUpInside); // already selected: still told
    EXPECT_EQ(recorder->taps, std::vector<int64_t>{0});
    EXPECT_TRUE(bar->titleSelected());
    auto paged = pagedView(6);
    paged->setContentOffset({160, 0});
    // 0.4 s is still inside the window, so the offset of 160 must leave title 1 grey. After 0.2 s
    // more the same offset blends it.
    advance(0.4);
    bar->didScroll(*paged);
    EXPECT_EQ(normalColor(bar->buttonArray()[1]), 0xAAAABBu);
    advance(0.2);
    EXPECT_FALSE(bar->titleSelected());
    bar->didScroll(*paged);
    EXPECT_EQ(normalColor(bar->buttonArray()[1]), rgb(210, 118, 144));

    // The resting event still selects the page's title and ends the window at once.
    bar->buttonArray()[2]->sendActionsForControlEvents(kit::ControlEvents::touchUpInside);
    paged->setContentOffset({3 * 320, 0});
    bar->didEndDecelerating(*paged);
    EXPECT_FALSE(bar->titleSelected());
    EXPECT_EQ(bar->currentPage(), 3);
    // Page 3 was reached by coming to rest and is not reported; the delegate hears of taps only.
    EXPECT_EQ(recorder->taps, (std::vector<int64_t>{0, 2}));
}

TEST_F(TitleScrollViewTest, FontAppliesToEveryTitleAndARebuildKeepsTheCurrentPage)
{
    auto bar = makeBar();
    auto font = kit::Font::systemFont(12);
    bar->setTitleFont(font);
    for (const auto& b : bar->buttonArray())
        EXPECT_EQ(b->titleLabel()->font().pointSize(), 12);
    bar->updateSelectIndex(2);
    advance(0.3);
    bar->updateTitles(kSix);
    // Longer than the growth delay, so a scale of 1.0 means the growth was skipped and not merely
    // still to come.
    advance(0.2);
    // The first title is selected again but does not grow: the current page is still 2.
    EXPECT_TRUE(bar->buttonArray()[0]->isSelected());
    EXPECT_EQ(bar->currentPage(), 2);
    EXPECT_DOUBLE_EQ(scaleOf(bar->buttonArray()[0]), 1.0);
    // The rebuilt buttons take over the font set before the rebuild.
    EXPECT_EQ(bar->buttonArray()[0]->titleLabel()->font().pointSize(), 12);
}

} // namespace
