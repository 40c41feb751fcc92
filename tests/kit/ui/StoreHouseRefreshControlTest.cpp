/*
 * Pulls a fake list down and checks when the refresh control starts its action, how it holds the
 * inset while loading and how it returns to idle. The control knows the list through three hooks,
 * so a test changes the list's numbers and then tells the control that it scrolled. A round runs
 * from idle through refreshing and disappearing back to idle, and the last step needs the clock to
 * advance.
 */
#include <gtest/gtest.h>

#include "kit/testing/VirtualClock.h"
#include "kit/ui/StoreHouseRefreshControl.h"

namespace kit {
namespace {

// A list stand-in: an offset and a top inset the control reads and sets, as a table's would be.
struct FakeList {
    double offsetY = -64;
    double insetTop = 64;
};

class StoreHouseRefreshControlTest : public testing::VirtualClockTest {
protected:
    // The counter is captured by reference, so it has to be declared before the control and
    // outlive its callbacks.
    std::shared_ptr<StoreHouseRefreshControl> attach(int& actions)
    {
        StoreHouseRefreshControl::ScrollHooks hooks;
        hooks.contentOffsetY = [this] { return list.offsetY; };
        hooks.contentInsetTop = [this] { return list.insetTop; };
        hooks.setContentInsetTop = [this](double v) { list.insetTop = v; };
        StoreHouseRefreshControl::Settings settings;
        settings.color = Color::fromRGB255(21, 21, 26);
        settings.scale = 0.7;
        settings.horizontalRandomness = 300;
        return StoreHouseRefreshControl::attachToScrollView(
            host, hooks, [&actions] { ++actions; }, settings);
    }
    void pullTo(double pulled, StoreHouseRefreshControl& control)
    {
        // The resting offset is minus the inset, -64; a pull of 40 makes it -104.
        list.offsetY = -64 - pulled;
        control.scrollViewDidScroll();
    }

    FakeList list;
    std::shared_ptr<View> host = View::create({0, 0, 375, 667});
};

TEST_F(StoreHouseRefreshControlTest, TriggersOncePerPullPastTheDropHeightAndResetsOnFinishing)
{
    int actions = 0;
    auto control = attach(actions);
    EXPECT_EQ(control->superview(), host);
    EXPECT_GT(control->segmentCount(), 4u);

    pullTo(40, *control);
    // 40 of the 80 points of the drop height, the same 80 that are added to the inset while
    // loading.
    EXPECT_DOUBLE_EQ(control->pullProgress(), 0.5);
    control->scrollViewDidEndDragging();
    EXPECT_EQ(actions, 0) << "not past the drop height";
    EXPECT_EQ(control->state(), StoreHouseRefreshControl::State::idle);

    pullTo(100, *control);
    control->scrollViewDidEndDragging();
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(control->state(), StoreHouseRefreshControl::State::refreshing);
    EXPECT_DOUBLE_EQ(list.insetTop, 64 + 80);
    // Dragging again while it loads starts nothing.
    pullTo(150, *control);
    control->scrollViewDidEndDragging();
    advance(1.0);
    EXPECT_EQ(actions, 1);

    control->finishingLoading();
    EXPECT_DOUBLE_EQ(list.insetTop, 64);
    EXPECT_EQ(control->state(), StoreHouseRefreshControl::State::disappearing);
    advance(0.5);
    EXPECT_EQ(control->state(), StoreHouseRefreshControl::State::idle);
    pullTo(0, *control);
    EXPECT_DOUBLE_EQ(control->pullProgress(), 0);

    pullTo(90, *control);
    control->scrollViewDidEndDragging();
    EXPECT_EQ(actions, 2);
    control->finishingLoading();
    // A second call while the control is disappearing must not disturb its way back to idle.
    control->finishingLoading();
    advance(0.5);
    EXPECT_EQ(control->state(), StoreHouseRefreshControl::State::idle);
}

} // namespace
} // namespace kit
