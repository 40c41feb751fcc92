/*
 * Checks the recording bar: marking segments, deleting the last one in two steps, resetting, and
 * moving and fading its head. The bar is 375 points wide, so a fraction times 375 gives the
 * expected position. The clock is virtual, so fades end when the test advances it.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "View/Trends/XQVideoProgressView.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Screen.h"

namespace {

class VideoProgressTest : public kit::testing::VirtualClockTest {
protected:
    void SetUp() override
    {
        VirtualClockTest::SetUp();
        kit::Screen::configureMain(kit::Screen::Preset::standard);
        bar = XQVideoProgressView::init();
        bar->setFrame({0, 0, 375, 2});
    }

    // Presses of the record button, each recording until the fraction reaches its end.
    void record(const std::vector<double>& ends)
    {
        // The mark is set before the fraction moves, so each segment stores where it starts: ends
        // of 0.2, 0.5 and 0.7 give starts of 0, 0.2 and 0.5.
        for (double end : ends) {
            bar->signSubsection();
            bar->setProgress(end);
        }
        bar->layoutIfNeeded();
    }

    std::shared_ptr<XQVideoProgressView> bar;
};

TEST_F(VideoProgressTest, TwoStepDeletionOfTheLastSegment)
{
    record({0.2, 0.5, 0.7});
    ASSERT_EQ(bar->sectionArray().size(), 3u);
    EXPECT_FALSE(bar->sectionArray()[0]->sectionView->superview()) << "the first segment shows no notch";
    EXPECT_DOUBLE_EQ(bar->sectionArray()[2]->sectionView->frame().origin.x, 375 * 0.5 + 1);

    auto first = bar->deleteSubsection();
    EXPECT_FALSE(first.first);
    auto red = bar->selectionView();
    ASSERT_TRUE(red);
    // The red view covers the last segment, from 0.5 to 0.7: x = 187.5 and width 75 + 0.5 = 75.5.
    EXPECT_NEAR(red->frame().origin.x, 375 * 0.5, 1e-9);
    EXPECT_NEAR(red->frame().size.width, 375 * 0.2 + 0.5, 1e-9);

    auto second = bar->deleteSubsection();
    ASSERT_TRUE(second.first);
    // The second request returns the removed segment with its old index, and the bar falls back to
    // that segment's start, 0.5.
    EXPECT_EQ(second.second, 2);
    EXPECT_DOUBLE_EQ(second.first->progress, 0.5);
    EXPECT_DOUBLE_EQ(bar->progress(), 0.5);
    EXPECT_FALSE(second.first->sectionView->superview());
    EXPECT_FALSE(bar->selectionView());

    // A press between the two requests cancels the first.
    bar->deleteSubsection();
    record({0.6});
    EXPECT_FALSE(bar->selectionView());
    auto again = bar->deleteSubsection();
    EXPECT_FALSE(again.first);
    // Two segments were left and the new press made three; the request after it merely selects
    // again.
    EXPECT_EQ(bar->sectionArray().size(), 3u);
}

TEST_F(VideoProgressTest, EmptyBarsAndReset)
{
    auto nothing = bar->deleteSubsection();
    EXPECT_FALSE(nothing.first);
    EXPECT_FALSE(bar->selectionView());

    // A press at 0 and its deletion: the fraction stays 0, index 0.
    bar->signSubsection();
    bar->deleteSubsection();
    auto removed = bar->deleteSubsection();
    ASSERT_TRUE(removed.first);
    EXPECT_EQ(removed.second, 0);
    EXPECT_DOUBLE_EQ(bar->progress(), 0);

    record({0.3, 0.8});
    bar->deleteSubsection();
    bar->reset();
    bar->layoutIfNeeded();
    EXPECT_TRUE(bar->sectionArray().empty());
    EXPECT_FALSE(bar->selectionView());
    EXPECT_DOUBLE_EQ(bar->progress(), 0);
    // After a reset the dot rests at a tenth of the width, 375 * 0.1 = 37.5.
    EXPECT_DOUBLE_EQ(bar->dotView()->frame().origin.x, 37.5);
    size_t notches = 0;
    for (const auto& view : bar->subviews())
        if (view != bar->dotView() && view != bar->headView() && view != bar->progressBar())
            ++notches;
    EXPECT_EQ(notches, 0u);
}

TEST_F(VideoProgressTest, HeadFollowsTheEndAndShowsWhileRecording)
{
    EXPECT_EQ(bar->headView()->alpha(), 0);
    bar->hideHeadView(false);
    advance(0.2);
    EXPECT_EQ(bar->headView()->alpha(), 1);
    for (double fraction : {0.0, 0.25, 1.0}) {
        bar->setProgress(fraction);
        bar->layoutIfNeeded();
        // The head starts 10 points before the end of the progress: at 0.25 that is 93.75 - 10 =
        // 83.75.
        EXPECT_DOUBLE_EQ(bar->headView()->frame().origin.x, 375 * fraction - 10);
    }
    bar->hideHeadView(true);
    advance(0.3);
    EXPECT_EQ(bar->headView()->alpha(), 0);
}

} // namespace
