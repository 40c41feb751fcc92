/*
 * Tests two views of the video recorder on a virtual clock: the segmented progress bar and the
 * cell that shows a saved draft. The bar is driven as the record and delete buttons would drive
 * it, and its notches, red selection and head are compared with fractions of its 375-point width.
 * The cell is switched in and out of edit mode, by a direct call and by notification, and then
 * tapped to see whether it asks its delegate to delete it.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "View/Trends/XQVideoProgressView.h"
#include "View/Trends/XQVideoTempCollectionViewCell.h"
#include "kit/base/NotificationCenter.h"
#include "kit/testing/Touch.h"
#include "kit/ui/Window.h"
#include "ui/XQEnlargeEdgeButton.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Screen.h"

namespace {

// The screen preset is fixed before the bar is made, so each test starts with an empty bar on the
// same screen.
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
        // Each round stores the current fraction as the segment's start and then moves on to its
        // end. Swapping the two calls would store the ends instead.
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
    // The third segment starts at 0.5, and its notch is drawn one point further on: 187.5 + 1 =
    // 188.5.
    EXPECT_DOUBLE_EQ(bar->sectionArray()[2]->sectionView->frame().origin.x, 375 * 0.5 + 1);

    auto first = bar->deleteSubsection();
    // An empty first member means that nothing was removed; this request only lays the red view
    // over the last segment.
    EXPECT_FALSE(first.first);
    auto red = bar->selectionView();
    ASSERT_TRUE(red);
    EXPECT_NEAR(red->frame().origin.x, 375 * 0.5, 1e-9);
    EXPECT_NEAR(red->frame().size.width, 375 * 0.2 + 0.5, 1e-9);

    auto second = bar->deleteSubsection();
    ASSERT_TRUE(second.first);
    EXPECT_EQ(second.second, 2);
    // The removed segment still knows its start, 0.5, and the bar takes that as its new fraction.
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
    EXPECT_EQ(bar->sectionArray().size(), 3u);
}

TEST_F(VideoProgressTest, EmptyBarsAndReset)
{
    // With no segments there is nothing to select, so the request neither returns a segment nor
    // shows the red view.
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
    // Leaves a selection pending on purpose, so that the reset has to clear the red view as well
    // as the segments.
    bar->deleteSubsection();
    bar->reset();
    bar->layoutIfNeeded();
    EXPECT_TRUE(bar->sectionArray().empty());
    EXPECT_FALSE(bar->selectionView());
    EXPECT_DOUBLE_EQ(bar->progress(), 0);
    EXPECT_DOUBLE_EQ(bar->dotView()->frame().origin.x, 37.5);
    size_t notches = 0;
    // The dot, the head and the progress bar belong to the view for good; whatever else is found
    // among the subviews would be a notch left over.
    for (const auto& view : bar->subviews())
        if (view != bar->dotView() && view != bar->headView() && view != bar->progressBar())
            ++notches;
    EXPECT_EQ(notches, 0u);
}

TEST_F(VideoProgressTest, HeadFollowsTheEndAndShowsWhileRecording)
{
    EXPECT_EQ(bar->headView()->alpha(), 0);
    bar->hideHeadView(false);
    // The virtual clock must pass the end of the fade before the alpha is read, and the fade out
    // below is given 0.3 seconds.
    advance(0.2);
    EXPECT_EQ(bar->headView()->alpha(), 1);
    for (double fraction : {0.0, 0.25, 1.0}) {
        bar->setProgress(fraction);
        bar->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(bar->headView()->frame().origin.x, 375 * fraction - 10);
    }
    bar->hideHeadView(true);
    advance(0.3);
    EXPECT_EQ(bar->headView()->alpha(), 0);
}

// Stores the address of each cell that asks to be deleted, for comparison only; it does not keep
// the cell alive.
class DraftDeletions final : public XQVideoTempCollectionViewCellDelegate {
public:
    void deleteCell(XQVideoTempCollectionViewCell& cell) override { cells.push_back(&cell); }
    std::vector<XQVideoTempCollectionViewCell*> cells;
};

TEST_F(VideoProgressTest, DraftCellFollowsTheEditModeAndAsksToDelete)
{
    auto window = kit::Window::create({0, 0, 375, 667});
    window->makeKeyAndVisible();
    auto cell = kit::create<XQVideoTempCollectionViewCell>(std::string("cell"), kit::Rect{100, 100, 120, 120});
    window->addSubview(cell);
    // Layout is forced, so the picture's frame is known before the first check.
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    EXPECT_TRUE(cell->closeButton()->isHidden());
    EXPECT_EQ(cell->imageView()->frame(), (kit::Rect{0, 0, 120, 120}));

    struct Step {
        const char* what;
        std::function<void()> act;
        bool editMode;
        double pictureScale;
    };
    auto& centre = kit::NotificationCenter::defaultCenter();
    // The steps build on one another: the notification carries no state and just flips the mode,
    // so the second and third results depend on the step before.
    const std::vector<Step> steps = {
        {"the grid sets edit mode", [&] { cell->updateModeUI(true); }, true, 0.9},
        {"a notification toggles it off", [&] { centre.post(kNotificationVideoEditModeChanged); }, false, 1.0},
        {"and on again", [&] { centre.post(kNotificationVideoEditModeChanged); }, true, 0.9},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // Lets the change of scale finish; until then the transform could lie between 0.9 and 1.
        advance(0.3);
        EXPECT_EQ(cell->editMode(), step.editMode);
        EXPECT_EQ(cell->closeButton()->isHidden(), !step.editMode);
        EXPECT_NEAR(cell->imageView()->transform().a, step.pictureScale, 1e-9);
    }

    // In edit mode a tap up to 20 points beside the 17-point button still deletes.
    auto deletions = std::make_shared<DraftDeletions>();
    cell->delegate = deletions;
    // The button covers 100 to 117 in the window on both axes. The tap at 132 is 15 points beyond
    // its corner, within the 20-point margin, and edit mode is still on from the last step.
    kit::testing::tapAt(window, {100 + 17 + 15, 100 + 17 + 15});
    advance(0.1);
    ASSERT_EQ(deletions->cells.size(), 1u);
    EXPECT_EQ(deletions->cells[0], cell.get());
    // Takes the key window off the screen, so it does not stay visible after the test.
    window->setHidden(true);
}

} // namespace
