// The request tile and row of the identify home, and the animated entry buttons of its header.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tests/Controller/Identify/IdentifyFixture.h"
#include "tests/support/ScreenDriver.h"

#include "View/Identify/XQIdentifyEnterButton.h"
#include "View/Identify/XQIdentifyRequestCell.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Animation.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace {

using identify_test::IdentifyTest;

// Exercises the views of the identify home directly, without opening a screen. Request models made
// by the fixture are filled into a tile or a row, layout is forced, and then texts, pictures and
// frames are read back. Taps are fed to the row's own handler and come out through a recording
// delegate. The animated buttons are checked through their layers' transforms and keyed
// animations, with the fixture's clock moved on by hand. Tiles and rows are refilled within a
// test, so what an earlier fill left behind matters to later checks.
class IdentifyViewsTest : public IdentifyTest {};

// Records the requests its row hands on.
struct TapRecorder : XQIdentifyRequestCellDelegate {
    // The identifyId of each reported tap in order of arrival, repeats kept, so a stray or doubled
    // tap shows up in a comparison.
    std::vector<int32_t> taps;
    void identifyCellTaped(const std::shared_ptr<ATIdentifyModel>& model) override
    {
        taps.push_back(model->identifyId);
    }
};

// Rotation about z in radians, within -pi..pi. A uniform scale multiplies both terms alike and
// cancels out, but whole turns are lost, so an expected angle must be folded into the same range.
double angleOf(const kit::Transform3D& t)
{
    return std::atan2(t.m12, t.m11);
}

TEST_F(IdentifyViewsTest, TileShowsEachStateItsCountsAndTheSharedMarkOnlyToExperts)
{
    struct Case {
        int32_t question;
        const char* picture;
        const char* text;
    };
    const Case states[] = {{0, "identify_status_identified", " 未鉴定"},
                           {1, "identify_status_unidentify", " 鉴定为真"},
                           {2, "identify_status_unidentify", " 鉴定为假"},
                           {3, "identify_status_lack", " 待补全"},
                           {4, "identify_status_unidentify", " 无法鉴定"}};
    // One tile serves every case below, so each fill has to overwrite the text and picture of the
    // one before.
    auto tile = XQIdentifySingleView::initWithType(0);
    tile->setFrame({0, 0, 187.5, 216.5});
    for (const auto& c : states) {
        SCOPED_TRACE(c.text);
        auto model = request(8000 + c.question, c.question);
        tile->fillModel(model, false);
        // The frames compared below are only settled once layout has run.
        tile->layoutIfNeeded();
        EXPECT_EQ(tile->sideMarkLabel()->text(), c.text);
        EXPECT_EQ(tile->sideMarkImageView()->image(), kit::Image::named(c.picture));
        EXPECT_EQ(tile->seeLabel()->text(), "0");
        EXPECT_EQ(tile->replyLabel()->text(), "0");
        // The mark label fills its picture, inside the photo's top-left corner.
        EXPECT_EQ(tile->sideMarkLabel()->frame().size, tile->sideMarkImageView()->frame().size);
        EXPECT_EQ(tile->sideMarkImageView()->frame().origin, (kit::Point{0, 5}));
    }
    // A state outside 0..4 leaves the mark as it was.
    tile->fillModel(request(8009, 9), false);
    // This is the text of state 4, the last row of the table; reordering the table changes what is
    // expected here.
    EXPECT_EQ(tile->sideMarkLabel()->text(), " 无法鉴定");

    struct ShareCase {
        int32_t isShare;
        bool expert;
        bool shown;
    };
    // The mark needs both the share flag and an expert looking; either one alone keeps it hidden.
    for (const auto& c : {ShareCase{1, true, true}, ShareCase{1, false, false}, ShareCase{0, true, false}}) {
        auto model = request(8100, 0, c.isShare);
        model->readCount = 1234;
        model->replyCount = 56;
        tile->fillModel(model, c.expert);
        EXPECT_EQ(tile->sharedLabel()->isHidden(), !c.shown) << c.isShare << c.expert;
        // Counts appear as plain digits, with no grouping or shortening at 1234.
        EXPECT_EQ(tile->seeLabel()->text(), "1234");
        EXPECT_EQ(tile->replyLabel()->text(), "56");
    }
}

TEST_F(IdentifyViewsTest, TileLaysItsPhotoAndSeparatorsOutBySideAndScreenWidth)
{
    kiv_test::forEachScreenWidth([&](double screen) {
        double half = screen / 2;
        for (uint64_t type : {0u, 1u}) {
            SCOPED_TRACE(std::to_string(screen) + " type " + std::to_string(type));
            auto tile = XQIdentifySingleView::initWithType(type);
            tile->setFrame({0, 0, half, 216.5});
            tile->fillModel(request(8101, 0), true);
            tile->layoutIfNeeded();
            // The photo's width, rounded down to whole points: a 375 screen gives 187.5 - 25 =
            // 162.5, so 162.
            double width = std::floor(screen * 0.5 - 25);
            EXPECT_DOUBLE_EQ(tile->width(), width);
            EXPECT_EQ(tile->imageView()->frame(), (kit::Rect{15, 12, width, 135}));
            EXPECT_DOUBLE_EQ(tile->titleLabel()->frame().origin.y, 12 + 135 + 10);
            EXPECT_DOUBLE_EQ(tile->replyLabel()->frame().maxX(), half - 15);
            kit::Rect bottom = tile->bottomLine()->frame();
            EXPECT_DOUBLE_EQ(bottom.origin.y, 216.5 - 0.5);
            // Type 0 is inset on its left and type 1 on its right. At 375 the lines run 15..187.5
            // and 0..172.5, which placed side by side read as one line with a margin of 15 at both
            // ends.
            EXPECT_DOUBLE_EQ(bottom.origin.x, type == 0 ? 15 : 0);
            EXPECT_DOUBLE_EQ(bottom.maxX(), type == 0 ? half : half - 15);
            EXPECT_EQ(tile->rightLine() != nullptr, type == 0);
            kit::Rect shared = tile->sharedLabel()->frame();
            // The mark ends 5 short of the photo's width and height: at 375 its origin is 162 - 38
            // = 124 and 135 - 17 = 118.
            EXPECT_EQ(shared, (kit::Rect{width - 5 - 33, 135 - 5 - 12, 33, 12}));
        }
    });
}

TEST_F(IdentifyViewsTest, RowShowsTwoRequestsAndAnEmptyHalfTakesNoTaps)
{
    auto recorder = std::make_shared<TapRecorder>();
    auto cell = XQIdentifyRequestCell::initWithStyle(kit::TableViewCellStyle::defaultStyle,
                                                     XQIdentifyRequestCell::kReuseIdentifier);
    cell->setDelegate(recorder);
    cell->setFrame({0, 0, 375, XQIdentifyRequestCell::kRowHeight});
    auto left = request(1, 0), right = request(2, 1);
    cell->fillWithLeftModel(left, right, false);
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->leftView()->frame(), (kit::Rect{0, 0, 187.5, XQIdentifyRequestCell::kRowHeight}));
    EXPECT_EQ(cell->rightView()->frame(), (kit::Rect{187.5, 0, 187.5, XQIdentifyRequestCell::kRowHeight}));
    // The handler is called directly rather than through a touch, so hit testing plays no part in
    // the result.
    cell->singleViewTaed(cell->leftView());
    cell->singleViewTaed(cell->rightView());
    EXPECT_EQ(recorder->taps, (std::vector<int32_t>{1, 2}));

    // The reused row with a lone request: the right half is hidden and deaf.
    auto third = request(3, 2);
    cell->fillWithLeftModel(third, nullptr, false);
    EXPECT_FALSE(cell->leftView()->isHidden());
    EXPECT_TRUE(cell->rightView()->isHidden());
    // Being hidden does not stop this direct call, so the row itself must ignore it. If request 2
    // were still reported from the earlier fill, the list would read 1, 2, 2, 3.
    cell->singleViewTaed(cell->rightView());
    cell->singleViewTaed(cell->leftView());
    EXPECT_EQ(recorder->taps, (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(IdentifyViewsTest, HexagonsGrowInAndTurnAgainstThePull)
{
    auto button = XQIdentifyEnterButton::init();
    // Bound by reference, so the later reads see each layer's current transform.
    auto& back = button->backImageView()->layer();
    auto& front = button->forgimageView()->layer();
    // Invisible before the grow-in.
    EXPECT_DOUBLE_EQ(back.transform().m11, 0.01);
    // With no rotation in the transform yet, m11 is simply the horizontal scale.
    EXPECT_DOUBLE_EQ(front.transform().m11, 0.01);
    EXPECT_TRUE(kit::animationForKey(back, "buttonRotationAnimation"));
    EXPECT_TRUE(kit::animationForKey(front, "buttonRotationAnimation"));
    button->blowUp();
    EXPECT_TRUE(kit::animationForKey(back, "blowUpAni"));
    EXPECT_TRUE(kit::animationForKey(front, "blowUpAni1"));
    advance(2);
    // Full size once grown, and it stays so.
    EXPECT_DOUBLE_EQ(back.transform().m11, 1);
    EXPECT_DOUBLE_EQ(front.transform().m11, 1);

    // Scrolling 0..149 turns the back hexagon five times as far as the front one, both backwards.
    for (int y = 0; y < 150; ++y)
        button->roationWithValue(static_cast<float>(y));
    // One unit of scroll is one radian. -149 folds to about 1.796, and the front's -29.8 to about
    // 1.616.
    EXPECT_NEAR(angleOf(back.transform()), std::remainder(-149.0, 2 * kit::kPi), 1e-6);
    EXPECT_NEAR(angleOf(front.transform()), std::remainder(-149.0 / 5, 2 * kit::kPi), 1e-6);
    EXPECT_FLOAT_EQ(button->lastValue(), 149);

    auto bobbing = XQIdentifyEnterRightButton::initWithImageName("indent_new");
    auto bob = std::dynamic_pointer_cast<kit::BasicAnimation>(
        kit::animationForKey(bobbing->layer(), "bgImageUpDownAnimation"));
    // Stops the test here if the animation is absent or of another kind, since the lines below
    // dereference it.
    ASSERT_TRUE(bob);
    EXPECT_GE(bob->duration, 3);
    EXPECT_LE(bob->duration, 7);
    // Together with the bounds above, this accepts a whole number from 3 to 7 rather than one
    // fixed duration.
    EXPECT_EQ(bob->duration, std::floor(bob->duration));
    EXPECT_TRUE(bob->autoreverses);
    EXPECT_EQ(bobbing->bgImageView()->image(), kit::Image::named("indent_new"));
}

} // namespace
