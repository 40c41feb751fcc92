/*
 * Checks three ready-made views by setting their state, moving a virtual clock and reading back
 * alpha, frames or pixels. Time passes only through advance(), so the steps within a case add up
 * and their order matters.
 */
#include <gtest/gtest.h>

#include "kit/graphics/Image.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/AnimatedImageView.h"
#include "kit/ui/BlurView.h"
#include "kit/ui/CircularProgressView.h"
#include "kit/ui/WebViewProgressBar.h"

namespace kit {
namespace {

class ReadyMadeViewsTest : public testing::VirtualClockTest {};

TEST_F(ReadyMadeViewsTest, ProgressBarFollowsProgressAndFadesAfterTheLoad)
{
    auto bar = WebViewProgressBar::create({0, 64, 375, 2});
    bar->setProgress(0.3);
    EXPECT_DOUBLE_EQ(bar->alpha(), 1);
    EXPECT_DOUBLE_EQ(bar->barFrame().size.width, 375 * 0.3);
    bar->setProgress(1.0);
    advance(0.05);
    // Still opaque 0.05 after completion; the next step brings the total to 0.15, by when the fade
    // must be over.
    EXPECT_DOUBLE_EQ(bar->alpha(), 1);
    advance(0.1);
    EXPECT_DOUBLE_EQ(bar->alpha(), 0);
    // A new load before the fade keeps the bar.
    bar->setProgress(1.0);
    bar->setProgress(0.1);
    // Runs well past the 0.15 that ended the first fade, so a fade left pending from the completed
    // load would show as alpha 0.
    advance(0.5);
    EXPECT_DOUBLE_EQ(bar->alpha(), 1);

    auto ring = CircularProgressView::create({0, 0, 40, 40});
    // Out-of-range progress is clamped to 0..1: 1.7 reads back as 1, and -1 as 0.
    ring->setProgress(1.7);
    EXPECT_DOUBLE_EQ(ring->progress(), 1);
    ring->setProgress(-1);
    EXPECT_DOUBLE_EQ(ring->progress(), 0);
}

TEST_F(ReadyMadeViewsTest, AnimatedImagePlaysItsFramesInALoop)
{
    auto red = Image::withColor(Color::fromRGB255(255, 0, 0), {2, 2});
    auto blue = Image::withColor(Color::fromRGB255(0, 0, 255), {2, 2});
    auto view = AnimatedImageView::create({0, 0, 2, 2});
    view->setAnimatedImage(Image::animated({red, blue}, 1.0));
    EXPECT_TRUE(view->isAnimating());
    // Two frames share a duration of 1.0, so samples at 0.25 and 0.75 fall mid-frame, away from
    // the switch at 0.5.
    advance(0.25);
    auto first = view->displayedImage();
    advance(0.5);
    auto second = view->displayedImage();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->pixelColor(0, 0), second->pixelColor(0, 0));

    view->setAnimatedImage(red);
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(view->image(), red);
}

TEST_F(ReadyMadeViewsTest, BlurShowsWhatLiesBeneath)
{
    auto host = View::create({0, 0, 100, 100});
    host->setBackgroundColor(Color::fromRGB255(255, 0, 0));
    auto blur = BlurView::create({20, 20, 40, 40});
    // Without a tint, the sampled colour comes from the red host alone.
    blur->setBlurTintColor(std::nullopt);
    host->addSubview(blur);
    runUntilIdle();
    auto picture = blur->layer().contents();
    ASSERT_TRUE(picture);
    Color c = picture->pixelColor(picture->pixelWidth() / 2, picture->pixelHeight() / 2);
    EXPECT_GT(c.red, 0.8);
    EXPECT_LT(c.blue, 0.2);
}

} // namespace
} // namespace kit
