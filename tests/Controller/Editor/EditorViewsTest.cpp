/*
 * Drives the zooming picture area and the stickers laid on it inside a hosted window, and compares
 * scales, offsets, frames and delegate calls with worked-out numbers. Delegate calls land in two
 * recorders, so a test acts, lets the host settle and then reads the lists. Delegate, tag and mode
 * flags are set on a zoom view before setImage, because installing the picture picks the scale and
 * sends the first-frame report. Handle steps are fed straight to the sticker, while taps on the
 * picture and the one-finger drag go through the window.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/Controller/Editor/EditorFixture.h"

#include "View/Editor/XQPhotoEditorStickerAddView.h"
#include "View/Base/XQTagLabel.h"
#include "View/Editor/XQZoomImageView.h"
#include "core/XQTagImageModel.h"
#include "kit/graphics/Canvas.h"
#include "kit/testing/Screenshot.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Screen.h"

namespace {

// The three phone widths the screens are looked at.
const std::vector<std::pair<kit::Screen::Preset, double>> kEditorViewsPhones = {
    {kit::Screen::Preset::compact, 320}, {kit::Screen::Preset::standard, 375}, {kit::Screen::Preset::large, 414}};

kit::ImagePtr pictureOf(double w, double h)
{
    // The second fill covers only the top-left quarter, so a shifted or mirrored picture can be
    // told apart in a screenshot.
    kit::ImageContext context({w, h}, true, 1);
    context.canvas().fillRect({0, 0, w, h}, kit::Color::fromRGB255(90, 140, 200));
    context.canvas().fillRect({0, 0, w / 2, h / 2}, kit::Color::fromRGB255(230, 90, 60));
    return context.takeImage();
}

// Records what the zoom view and its tag labels report. One object plays both delegates, so tests
// set it on the view and also pass it to addTag. The lists keep call order and repeats, which is
// how a test shows that something was reported once and not again.
class ZoomReports final : public XQZoomImageViewDelegate, public XQTagLabelDelegate {
public:
    void zoomImageViewInitFrame(kit::Point offset, double scale, int64_t index) override
    {
        inits.push_back({offset, scale, index});
    }
    void zoomImageViewDidZoom(kit::Point, double relativeScale, kit::Size, XQZoomImageView&) override
    {
        // Only the latest ratio is kept. It is relative to the scale the picture was installed at:
        // zooming to 0.25 after an install at 0.5 reports 0.5.
        lastRelativeScale = relativeScale;
        ++zooms;
    }
    void zoomImageViewTapedAtPos(kit::Point point) override { taps.push_back(point); }
    void zoomImageViewTapedForStickerResginFirstResponse() override { ++releases; }
    void updateTagLocation(XQTagLabel& label) override { reported.push_back(label.tagId()); }

    struct Init {
        kit::Point offset;
        double scale;
        int64_t index;
    };
    std::vector<Init> inits;
    std::vector<kit::Point> taps;
    std::vector<int32_t> reported;
    double lastRelativeScale = 0;
    int zooms = 0, releases = 0;
};

// Records sticker ids in call order. A sticker that is selected twice appears twice in the list,
// so its size counts the selections.
class StickerReports final : public XQPhotoEditorStickerAddViewDelegate {
public:
    void photoEditorStickerAddViewBecomeFirstResponder(int64_t id) override { selected.push_back(id); }
    void photoEditorStickerAddViewRemove(int64_t id) override { removed.push_back(id); }
    std::vector<int64_t> selected, removed;
};

class EditorViewsTest : public editor_test::EditorTest {
protected:
    const char* homeTag() const override { return "editorviews"; }
    void TearDown() override
    {
        // The main screen is shared by all tests in the process and the screenshot test changes
        // it. Resetting it here also covers a test that stops early at a failed ASSERT.
        kit::Screen::configureMain(kit::Screen::Preset::standard);
        EditorTest::TearDown();
    }

    // Builds a square view 64 points below the top of the root view, without a picture. Callers
    // set the mode flags next and call setImage last. The tag of 3 makes the expected report index
    // 2, which a default index of 0 could not pass for.
    std::shared_ptr<XQZoomImageView> zoomView(double side, std::shared_ptr<ZoomReports> reports)
    {
        auto view = XQZoomImageView::create({0, 64, side, side});
        view->delegate = reports;
        view->setTag(3);
        root_->view()->addSubview(view);
        return view;
    }
};

// Installing a picture: fill (or fit in viewer mode), the floor normalScale sets, and the middle of
// a large picture while editing; one first-frame report with index = tag - 1.
TEST_F(EditorViewsTest, ZoomInstall)
{
    double screen = kit::Screen::mainScreen().bounds().size.width;
    const double side = 300;
    struct Case {
        const char* name;
        kit::Size picture;
        bool normalScale, viewerMode, editing;
        double minimum, zoom;
        kit::Point offset;
    };
    // Fit is the smaller and fill the larger of side / width and side / height: 0.25 and 0.5 for
    // 600 x 1200. The large picture fills at max(300 / 1200, 300 / 900) = 1/3, becomes 400 wide
    // and starts at (400 - 300) / 2 = 50. The small one is 20 narrower than the screen; at a
    // screen width of 375 it fills at 300 / 355 and stays at offset 0, though it is then about 338
    // high.
    const std::vector<Case> cases = {
        {"tall picture fills", {600, 1200}, false, false, false, 0.25, 0.5, {0, 0}},
        {"tall picture in the viewer fits", {600, 1200}, false, true, false, 0.25, 0.25, {0, 0}},
        {"normalScale floors at fill", {600, 1200}, true, false, false, 0.5, 0.5, {0, 0}},
        {"large picture while editing starts centred",
         {1200, 900},
         false,
         false,
         true,
         0.25,
         1.0 / 3,
         {(1200.0 / 3 - side) / 2, 0}},
        {"small picture while editing starts at the corner",
         {screen - 20, 400},
         false,
         false,
         true,
         side / 400,
         side / (screen - 20),
         {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto reports = std::make_shared<ZoomReports>();
        auto view = zoomView(side, reports);
        // Both flags go in before the picture, since the minimum and the starting zoom are worked
        // out when it is installed.
        view->normalScale = c.normalScale;
        view->viewerMode = c.viewerMode;
        view->setImage(pictureOf(c.picture.width, c.picture.height), c.editing);
        EXPECT_NEAR(view->scrollView()->minimumZoomScale(), c.minimum, 1e-9);
        EXPECT_NEAR(view->scrollView()->zoomScale(), c.zoom, 1e-9);
        EXPECT_NEAR(view->originScale(), c.zoom, 1e-9);
        // An ASSERT, because the next lines read element 0 and must not run on an empty list.
        ASSERT_EQ(reports->inits.size(), 1u);
        EXPECT_EQ(reports->inits[0].index, 2);
        EXPECT_NEAR(reports->inits[0].offset.x, c.offset.x, 1e-6);
        EXPECT_NEAR(reports->inits[0].offset.y, c.offset.y, 1e-6);
        EXPECT_GT(reports->zooms, 0);
        settle();
        EXPECT_EQ(reports->inits.size(), 1u) << "the first frame is reported once";

        // The argument multiplies the installed scale and is not a zoom scale itself: 1.2 on an
        // installed 0.5 gives 0.6. The scroll view's maximum caps the result, hence the min.
        view->setScale(1.2);
        EXPECT_NEAR(view->scrollView()->zoomScale(), std::min(c.zoom * 1.2, view->scrollView()->maximumZoomScale()),
                    1e-9);
        // Each case adds its own view at the same place, so the old one has to go before the next
        // is built.
        view->removeFromSuperview();
    }
}

// Follows tags through placing, restoring and deleting, then checks who receives touches. The view
// is 300 wide, so its middle is 150 and a stored fraction of 0.5 also lands on 150.
TEST_F(EditorViewsTest, ZoomViewTagsAndTouches)
{
    auto reports = std::make_shared<ZoomReports>();
    auto view = zoomView(300, reports);
    view->setImage(pictureOf(600, 600), true);
    settle();

    auto centred = view->addTag("AJ1", 1, reports);
    EXPECT_NEAR(centred->center().x, 150, 0.5);
    EXPECT_NEAR(centred->center().y, 150, 0.5);
    // The origin lies 20 and 10 points from the right and bottom edges. It is kept as given, even
    // where the label runs past the area.
    auto placed = view->addTag("Dunk", 2, kit::Point{280, 290}, reports);
    EXPECT_EQ(placed->frame().origin, (kit::Point{280, 290})) << "no clamping";
    EXPECT_EQ(reports->reported, (std::vector<int32_t>{1, 2}));

    XQTagImageModel record;
    // The entry is filled through a reference, so the values land in the record that is handed to
    // addTag below. Positions are stored as fractions of the area, not as points.
    ATTagModel& left = record.findWithTagId(7);
    left.tagName = "Yeezy";
    left.x = 0.5;
    left.y = 0.5;
    left.direction = 1;
    view->addTag(record, reports);
    auto stored = view->tagLabel();
    EXPECT_EQ(stored->currentRotate(), 1u);
    // Its dot's frame on side 1 starts at the label's right edge; the label ends 10 before the point.
    EXPECT_NEAR(stored->frame().origin.x + stored->frame().size.width + XQTagLabel::kDotGap, 150, 1e-9);
    EXPECT_NEAR(stored->frame().origin.y + XQTagLabel::kDotGap, 150, 1e-9);
    EXPECT_EQ(reports->reported.size(), 2u) << "stored tags are not reported again";

    // Counting subviews shows that an unknown id removes nothing and that a known one takes away
    // exactly its own label.
    size_t before = view->subviews().size();
    view->deleteWithTagId(42);
    EXPECT_EQ(view->subviews().size(), before);
    view->deleteWithTagId(2);
    EXPECT_EQ(view->subviews().size(), before - 1);

    // The mask and the empty sticker layer let touches through to the picture.
    kit::Point corner = view->convertPoint({2, 2}, nullptr);
    // The hit test runs on the window, so the point is first converted to window coordinates. Near
    // the corner there is no tag, and the overlays on top must not claim the touch.
    auto hit = window_->hitTest(corner);
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit == view->scrollView() || hit->isDescendantOfView(view->scrollView().get()));

    // The active tap: a tag-placing tap with the tag tool, else a sticker-releasing one.
    kit::Point free = view->convertPoint({20, 250}, nullptr);
    // The same spot is tapped twice with the flag flipped in between, so only the flag can explain
    // which of the two callbacks arrives.
    view->setTapGestureActive(true);
    kit::testing::tapAt(window_, free);
    settle();
    EXPECT_EQ(reports->taps.size(), 1u);
    // The count is taken after the first tap, so releases reported up to here do not matter. Only
    // the second tap has to raise it.
    int releases = reports->releases;
    view->setTapGestureActive(false);
    kit::testing::tapAt(window_, free);
    settle();
    EXPECT_EQ(reports->taps.size(), 1u);
    EXPECT_GT(reports->releases, releases);
}

// Zoomed out below the area, the picture sits in the middle with the black hollow around it.
TEST_F(EditorViewsTest, ZoomedOutPictureIsCentredInItsHollow)
{
    auto reports = std::make_shared<ZoomReports>();
    auto view = zoomView(300, reports);
    view->setImage(pictureOf(600, 1200), false);
    // The picture is installed at fill, 0.5, and then taken down to the fit scale, 0.25, where it
    // measures 150 x 300. Layout is run before the hollow is read.
    view->scrollView()->setZoomScale(view->scrollView()->minimumZoomScale());
    view->scrollView()->layoutIfNeeded();
    settle();
    kit::Rect hollow = view->maskView()->hollowFrame();
    // The hollow matches the picture: 150 wide with (300 - 150) / 2 = 75 free on each side, and
    // full height, so it starts at y = 0.
    EXPECT_DOUBLE_EQ(hollow.size.width, 150);
    EXPECT_DOUBLE_EQ(hollow.origin.x, 75);
    EXPECT_DOUBLE_EQ(hollow.origin.y, 0);
    // The ratio is to the installed scale: 0.25 / 0.5.
    EXPECT_NEAR(reports->lastRelativeScale, 0.5, 1e-9);
}

// The drag handle grows the sticker by twice the finger's horizontal step, ignores jumps and resets
// a too-small sticker; a pinch stops at the minimum.
TEST_F(EditorViewsTest, StickerHandleStepsAndPinch)
{
    using State = kit::GestureRecognizer::State;
    struct Step {
        State state;
        double x;
        double expectedWidth;
    };
    struct Case {
        const char* name;
        double startSide;
        std::vector<Step> steps;
    };
    // Each step adds twice the change in x since the previous one: 150 to 160 gives 160 + 20 =
    // 180, then 175 gives 180 + 30 = 210. Inwards, the last step would give 80 - 40 = 40 and is
    // held at 60. The jump of 70 leaves the size alone but still becomes the new reference, so 220
    // to 230 adds only 20. A sticker that starts at 50, under the minimum, is set to 61 whatever
    // the step.
    const std::vector<Case> cases = {
        {"outwards", 160, {{State::began, 150, 160}, {State::changed, 160, 180}, {State::changed, 175, 210}}},
        {"inwards stops at the minimum",
         160,
         {{State::began, 150, 160}, {State::changed, 110, 80}, {State::changed, 90, 60}}},
        {"a jump is ignored", 160, {{State::began, 150, 160}, {State::changed, 220, 160}, {State::changed, 230, 180}}},
        {"below the minimum resets to 61", 50, {{State::began, 40, 50}, {State::changed, 45, 61}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sticker = XQPhotoEditorStickerAddView::initWithId(1, pictureOf(80, 80));
        root_->view()->addSubview(sticker);
        sticker->setCenter({150, 300});
        // A new sticker is already 160 wide, so only the undersized case changes its bounds.
        if (c.startSide != 160)
            sticker->setBounds({0, 0, c.startSide, c.startSide});
        for (const auto& step : c.steps) {
            // The first point measures the resizing and the second, in the superview's
            // coordinates, the rotation. Keeping the second fixed lets the steps change the size
            // without turning the sticker.
            sticker->resizeStep(step.state, {step.x, step.x}, {250, 400});
            EXPECT_DOUBLE_EQ(sticker->bounds().size.width, step.expectedWidth);
            EXPECT_DOUBLE_EQ(sticker->bounds().size.height, step.expectedWidth);
        }
        // Handle and picture follow the new bounds: at a width of 210 the handle's centre is at x
        // = 200 and the picture is 190 wide.
        EXPECT_DOUBLE_EQ(sticker->dragButton()->center().x, sticker->bounds().size.width - 10);
        EXPECT_DOUBLE_EQ(sticker->imageView()->bounds().size.width, sticker->bounds().size.width - 20);
        // The handle is under the finger's angle: (250, 400) from the centre (150, 300) is 45°.
        kit::AffineTransform t = sticker->transform();
        // The handle rests at 45° from the centre of a square sticker, the deltaAngle of the next
        // test. A finger at 45° therefore asks for no rotation at all.
        EXPECT_NEAR(std::atan2(t.b, t.a), 0, 1e-9);
        sticker->removeFromSuperview();
    }
}

// Walks one sticker through its life: selected when new, deselected by a tap, selected again by a
// drag, then deleted. The steps build on each other, so their order matters.
TEST_F(EditorViewsTest, StickerSelectionMoveAndDelete)
{
    auto reports = std::make_shared<StickerReports>();
    auto sticker = XQPhotoEditorStickerAddView::initWithId(4, pictureOf(80, 80));
    sticker->delegate = reports;
    root_->view()->addSubview(sticker);
    sticker->setCenter({160, 300});
    settle();
    EXPECT_EQ(sticker->bounds().size, (kit::Size{160, 160}));
    EXPECT_TRUE(sticker->isStickerFirstResponder());
    EXPECT_FALSE(sticker->containerView()->isHidden());
    EXPECT_NEAR(sticker->deltaAngle(), M_PI / 4, 1e-12);

    // The sticker is already selected, so this tap switches it off and hides its container.
    sticker->handleTap();
    settle();
    EXPECT_FALSE(sticker->isStickerFirstResponder());
    EXPECT_TRUE(sticker->containerView()->isHidden());
    EXPECT_EQ(reports->selected, (std::vector<int64_t>{4}));

    // A drag with one finger moves it and selects it again; the rotation survives.
    sticker->setTransform(kit::AffineTransform::makeRotation(0.5));
    // (80, 80) is the middle of the 160 x 160 bounds and the pivot of the rotation, so the finger
    // lands on the sticker at any angle.
    kit::Point from = sticker->convertPoint({80, 80}, nullptr);
    kit::testing::drag(window_, from, {from.x + 40, from.y + 20}, 0.4);
    settle();
    // The centre moves by the drag's (40, 20), from (160, 300) to (200, 320). The tolerance leaves
    // room for the simulated finger's steps.
    EXPECT_NEAR(sticker->center().x, 200, 1.5);
    EXPECT_NEAR(sticker->center().y, 320, 1.5);
    EXPECT_NEAR(std::atan2(sticker->transform().b, sticker->transform().a), 0.5, 1e-9);
    // The move goes into the centre and not into the transform, which keeps holding the rotation
    // alone.
    EXPECT_EQ(sticker->transform().tx, 0);
    EXPECT_TRUE(sticker->isStickerFirstResponder());
    EXPECT_EQ(reports->selected.size(), 2u);

    sticker->deleteSticker();
    EXPECT_FALSE(sticker->superview());
    EXPECT_EQ(reports->removed, (std::vector<int64_t>{4}));
}

TEST_F(EditorViewsTest, ScreenshotOfAPictureWithTagsAndASticker)
{
    for (auto [preset, width] : kEditorViewsPhones) {
        SCOPED_TRACE(width);
        kit::Screen::configureMain(preset);
        // The window does not take its size from the preset here, so it is given the new screen
        // bounds before anything is laid out.
        window_->setFrame(kit::Screen::mainScreen().bounds());
        settle();
        auto reports = std::make_shared<ZoomReports>();
        auto view = XQZoomImageView::create({0, 64, width, width});
        view->delegate = reports;
        view->setTag(1);
        root_->view()->addSubview(view);
        view->setImage(pictureOf(1080, 1440), true);
        view->addTag("AJ1 芝加哥", 1, kit::Point{40, 60}, reports);
        XQTagImageModel record;
        ATTagModel& tag = record.findWithTagId(2);
        tag.tagName = "Supreme";
        // Fractions put this tag at the same relative place on every phone: (256, 224) at a width
        // of 320.
        tag.x = 0.8;
        tag.y = 0.7;
        tag.direction = 1;
        view->addTag(record, reports);
        auto sticker = XQPhotoEditorStickerAddView::initWithId(1, kit::Image::named("1_6_stickers_drag"));
        // The sticker sits in the view's own sticker layer and leaves with the view at the end of
        // the round.
        view->stickerLayerView()->addSubview(sticker);
        sticker->setCenter({width / 2, width / 2});
        settle();
        EXPECT_TRUE(kit::testing::screenshot(window_, std::string(EDITOR_SHOTS_DIR) + "/zoom-tags-sticker-" +
                                                          std::to_string(int(width)) + ".png"));
        view->removeFromSuperview();
    }
}

} // namespace
