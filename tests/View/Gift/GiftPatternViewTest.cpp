// The gift pattern grid: its size, its buttons (a question item applies instead of rewarding) and
// the ring's combo window (3.6 s, 121 ticks), and the switch that turns the ring off.
#include <memory>
#include <string>
#include <vector>

#include "tests/support/AppFixture.h"
#include "tests/support/ScreenDriver.h"

#include "View/Gift/XQGiftPatternView.h"
#include "kit/graphics/Image.h"
#include "kit/ui/CircularProgressView.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Window.h"

namespace {

// Tests a grid of gift buttons by tapping them and reading what reaches a recording delegate. The
// fixture's open puts a grid built from a made-up list into a window, tap presses a button by
// position, and the recorder keeps rewards apart from question items. One test covers sizes,
// positions and a replaced list; the other moves time forward to find when a further tap still
// counts as a continued hit.
class Picker final : public XQGiftPatternViewDelegate {
public:
    void giftPatternViewDidReward(const ATGiftModel& gift, bool isContinueHit) override
    {
        rewards.push_back({gift.giftId, isContinueHit});
    }
    void giftPatternViewWillApplyConsulting(const ATGiftModel& item) override { applied.push_back(item.giftId); }
    std::vector<std::pair<int32_t, bool>> rewards;
    std::vector<int32_t> applied;
};

// Ids run from 1, so the gift at index 2 has id 3. The item at questionAt gets type 0, the rest
// type 1; the default -1 equals no index, so that list has no question item.
std::vector<ATGiftModel> gifts(size_t n, int32_t questionAt = -1)
{
    std::vector<ATGiftModel> list(n);
    for (size_t i = 0; i < n; ++i) {
        list[i].giftId = static_cast<int32_t>(i + 1);
        list[i].type = static_cast<int32_t>(i) == questionAt ? 0 : 1;
    }
    return list;
}

class GiftPatternViewTest : public kiv_test::AppTest {
protected:
    const char* homeTag() const override { return "gift-pattern"; }
    void releaseScreens() override
    {
        grid.reset();
        window.reset();
    }
    void open(std::vector<ATGiftModel> list)
    {
        window = kit::Window::create();
        window->makeKeyAndVisible();
        grid = XQGiftPatternView::initWithGifts(list);
        grid->delegate = picker;
        window->addSubview(grid);
        kit::makeConstraints(grid, [&](kit::ConstraintMaker& make) {
            make.left().top().equalTo(window).offset(20);
            make.size().equalTo(grid->viewSize());
        });
        for (const auto& button : grid->buttons())
            button->setImage(kit::Image::named("icon_close"), kit::ControlState::normal);
        window->layoutIfNeeded();
    }
    bool tap(size_t i) { return kiv_test::tapView(grid->buttons()[i]); }

    std::shared_ptr<Picker> picker = std::make_shared<Picker>();
    std::shared_ptr<kit::Window> window;
    std::shared_ptr<XQGiftPatternView> grid;
};

TEST_F(GiftPatternViewTest, SizesAndPlacesItsButtons)
{
    // Buttons are 50 wide with gaps of 20, so 4 gifts take 200 + 60 = 260. An empty list keeps the
    // width of one button.
    const std::pair<size_t, double> widths[] = {{0, 50}, {1, 50}, {2, 120}, {3, 190}, {4, 260}};
    for (const auto& [n, width] : widths) {
        auto grid = XQGiftPatternView::initWithGifts(gifts(n));
        EXPECT_EQ(grid->viewSize(), (kit::Size{width, 50})) << n << " gifts";
    }
    open(gifts(4));
    grid->fillGifts(gifts(3, 2)); // the second list's buttons only
    window->layoutIfNeeded();
    ASSERT_EQ(grid->buttons().size(), 3u);
    EXPECT_EQ(grid->subviews().size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(grid->buttons()[i]->frame().origin.x, 70.0 * static_cast<double>(i));
    for (const auto& button : grid->buttons())
        button->setImage(kit::Image::named("icon_close"), kit::ControlState::normal);
    ASSERT_TRUE(tap(2)); // the question item applies, never rewards
    ASSERT_TRUE(tap(0));
    EXPECT_EQ(picker->applied, std::vector<int32_t>{3});
    ASSERT_EQ(picker->rewards.size(), 1u);
    EXPECT_EQ(picker->rewards[0].first, 1);
}

TEST_F(GiftPatternViewTest, TheRingRunsThreePointSixSecondsUnlessSwitchedOff)
{
    open(gifts(2));
    auto button = grid->buttons()[0];
    ASSERT_TRUE(tap(0));
    EXPECT_TRUE(button->continueHitProgress()->superview()) << "placed once the button shows a picture";
    EXPECT_FALSE(button->continueHitProgress()->isHidden());
    advance(2.0);
    ASSERT_TRUE(tap(0));
    // Ticks stay on the first tap's 0.03 s beat. The second tap at 2.00 s falls between tick 66
    // (1.98) and tick 67 (2.01), so 0.02 s reaches the next tick and 119 more make 120.
    advance(0.02 + 0.03 * 119); // 120 ticks since the last tap: still running
    EXPECT_TRUE(button->isContinueHit());
    advance(0.03); // the 121st ends it
    EXPECT_FALSE(button->isContinueHit());
    EXPECT_TRUE(button->continueHitProgress()->isHidden());
    ASSERT_TRUE(tap(0));
    // Switched off while running: the running ring goes on and refills on a tap; then none.
    grid->setShowProgress(false);
    EXPECT_FALSE(grid->showProgress());
    ASSERT_TRUE(tap(0));
    // Longer than 121 ticks (3.63 s), so the refilled ring has run out before the next tap.
    advance(4);
    ASSERT_TRUE(tap(0));
    EXPECT_TRUE(button->continueHitProgress()->isHidden());
    // The flag is true for a tap made while a ring runs: the second, at 2 s, and the fourth, just
    // after the switch-off. The others start from no running ring.
    const std::vector<std::pair<int32_t, bool>> expected = {{1, false}, {1, true}, {1, false}, {1, true}, {1, false}};
    EXPECT_EQ(picker->rewards, expected);
}

} // namespace
