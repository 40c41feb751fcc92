/*
 * Drags across a filter view in a window and checks that the selected index, the change callback
 * and the player's look agree after each swipe. The same look then has to show in the frames the
 * player decodes, which need both virtual time to play and real time to decode.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "kit/base/RunLoop.h"
#include "kit/media/FilterSwipeView.h"
#include "kit/media/Player.h"
#include "kit/testing/Touch.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/Window.h"

using namespace kit;

namespace {

class FilterSwipeViewTest : public kit::testing::VirtualClockTest {
protected:
    // The window is hidden and let go while the clock fixture is still set up; it is null if a
    // test stopped before making one.
    void TearDown() override
    {
        if (window_)
            window_->setHidden(true);
        window_.reset();
        VirtualClockTest::TearDown();
    }

    // A drag to the left selects the next look, one to the right the previous. Running until idle
    // lets the change settle before the test reads it.
    void swipe(double fromX, double toX)
    {
        kit::testing::drag(window_, {fromX, 150}, {toX, 150}, 0.2);
        runUntilIdle();
    }

    std::shared_ptr<Window> window_;
};

// Swipes move between neighbouring looks and stop at the ends; each change is told once with the
// look, and the player shows its frames through the selected look.
TEST_F(FilterSwipeViewTest, SwipesSelectNeighbouringLooksForThePlayer)
{
    window_ = Window::create();
    window_->makeKeyAndVisible();
    auto view = FilterSwipeView::create({0, 0, 300, 300});
    window_->addSubview(view);
    std::vector<std::string> told;
    view->onSelectedFilterChanged = [&](const PhotoLook& look) { told.push_back(look.filterName()); };
    // The plain look goes in front, so index 0 is the unfiltered video and the five looks take 1
    // to 5.
    std::vector<PhotoLook> looks{PhotoLook()};
    for (const auto& look : PhotoLook::all())
        looks.push_back(look);
    view->setFilters(looks);
    auto player = Player::playerWithURL(media_test::writeMovie("swipe.mp4", {2, 160, 120, 30, false, "mp4"}));
    player->setPlaysSound(false);
    view->setPlayer(player);
    EXPECT_EQ(view->videoGravity(), VideoGravity::resizeAspectFill);
    EXPECT_TRUE(player->look().isEmpty()) << "the plain video first";

    swipe(250, 100);
    swipe(250, 100);
    EXPECT_EQ(view->selectedIndex(), 2u);
    EXPECT_EQ(player->look(), PhotoLook(PhotoLookKind::noir));
    EXPECT_EQ(told, (std::vector<std::string>{"CIPhotoEffectTonal", "CIPhotoEffectNoir"}));

    // Red frames through noir come out grey.
    ASSERT_TRUE(
        RunLoop::main().runUntil([&] { return player->currentItem()->status() != PlayerItemStatus::unknown; }, 180));
    player->play();
    // At most 100 * 0.05 = 5 virtual seconds; the short real wait in each step gives the decoder
    // time to deliver.
    for (int i = 0; i < 100 && !player->currentImage(); ++i) {
        advance(0.05);
        RunLoop::main().runUntil([&] { return player->currentImage() != nullptr; }, 0.05);
    }
    ASSERT_TRUE(player->currentImage());
    auto grey = media_test::meanColor(*player->currentImage());
    EXPECT_NEAR(grey.r, grey.g, 12);
    EXPECT_NEAR(grey.g, grey.b, 12);
    EXPECT_TRUE(view->playerLayer()->isReadyForDisplay());

    told.clear();
    // From index 2 the swipes go to 1 and 0, and the third has nowhere to go, so only two changes
    // are told.
    for (int i = 0; i < 3; ++i)
        swipe(50, 250);
    EXPECT_EQ(view->selectedIndex(), 0u);
    EXPECT_EQ(told, (std::vector<std::string>{"CIPhotoEffectTonal", ""})) << "the first look stays selected";
    // Five swipes reach the last index; the other two must leave it there without wrapping round
    // to the plain look.
    for (int i = 0; i < 7; ++i)
        swipe(250, 100);
    EXPECT_EQ(view->selectedIndex(), 5u);
    EXPECT_EQ(view->selectedFilter(), PhotoLook(PhotoLookKind::instant));
    EXPECT_EQ(player->look(), PhotoLook(PhotoLookKind::instant));

    // A short touch is no swipe.
    swipe(150, 140);
    // The finger moved 10 points to the left, against 150 in the swipes that count. Index 5 is
    // also the end of the list, so a further step to the left could not show here.
    EXPECT_EQ(view->selectedIndex(), 5u);
}

} // namespace
