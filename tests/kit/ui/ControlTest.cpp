/*
 * Drives a switch, a slider and a page control with simulated touches and checks the valueChanged
 * events they send, then checks when an activity indicator shows and hides. The controls share one
 * window, which the fixture opens on the virtual clock and hides again before the clock is torn
 * down.
 */
#include <gtest/gtest.h>

#include "kit/base/RunLoop.h"
#include "kit/testing/Touch.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/Slider.h"
#include "kit/ui/Switch.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Window.h"

namespace {

using namespace kit;

class ControlTest : public kit::testing::VirtualClockTest {
public:
    void SetUp() override
    {
        VirtualClockTest::SetUp();
        window = Window::create({0, 0, 375, 667});
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        window->setHidden(true);
        VirtualClockTest::TearDown();
    }
    std::shared_ptr<Window> window;
};

TEST_F(ControlTest, SwitchSliderAndPageControlSendValueChanged)
{
    auto sw = Switch::create({20, 20, 0, 0});
    int switchChanges = 0;
    sw->addTarget([&] { ++switchChanges; }, ControlEvents::valueChanged);
    window->addSubview(sw);
    kit::testing::tap(sw);
    EXPECT_TRUE(sw->isOn());
    EXPECT_EQ(switchChanges, 1);
    sw->setOn(false);
    EXPECT_EQ(switchChanges, 1); // setting it in code sends nothing

    auto slider = Slider::create({20, 100, 228, 30});
    std::vector<double> values;
    slider->addTarget([&] { values.push_back(slider->value()); }, ControlEvents::valueChanged);
    window->addSubview(slider);
    // The thumb's centre travels 200 points, from 34 to 234, as it stays 14 points inside each end
    // of the 228-point slider. Moving it by 100 gives 0.5.
    kit::testing::drag(window, {34, 115}, {134, 115}, 0.2, 4); // from the thumb at 0, half the span
    ASSERT_FALSE(values.empty());
    EXPECT_NEAR(slider->value(), 0.5, 1e-9);
    kit::testing::drag(window, {134, 115}, {400, 115}, 0.2, 4);
    EXPECT_DOUBLE_EQ(slider->value(), 1.0); // clamped

    auto pages = PageControl::create({20, 200, 200, 37});
    pages->setNumberOfPages(3);
    window->addSubview(pages);
    int64_t changed = -1;
    pages->addTarget([&] { changed = pages->currentPage(); }, ControlEvents::valueChanged);
    // The control spans x = 20 to 220 with its middle at 120, so 200 is in the right half.
    kit::testing::tapAt(window, {200, 218}); // right half: next page
    EXPECT_EQ(changed, 1);
    pages->defersCurrentPageDisplay = true;
    kit::testing::tapAt(window, {200, 218});
    EXPECT_EQ(pages->currentPage(), 2);
    // The page is already 2, but dot 1 stays highlighted until updateCurrentPageDisplay is called.
    EXPECT_EQ(pages->dots()[1]->backgroundColor(), pages->currentPageIndicatorTintColor()); // deferred
    pages->updateCurrentPageDisplay();
    EXPECT_EQ(pages->dots()[2]->backgroundColor(), pages->currentPageIndicatorTintColor());
    pages->setNumberOfPages(1);
    pages->setHidesForSinglePage(true);
    EXPECT_TRUE(pages->isHidden());

    auto spinner = ActivityIndicatorView::create(ActivityIndicatorView::Style::gray);
    window->addSubview(spinner);
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    advance(5);
    spinner->stopAnimating();
    runUntilIdle();
    EXPECT_TRUE(spinner->isHidden());
    // Hiding is not enough: the spin animation must be gone from the layer too.
    EXPECT_TRUE(animationKeys(spinner->layer()).empty());
}

} // namespace
