/*
 * Exercises the editor's tag data and the label that draws a tag on a photo. The record list is
 * tested alone; the label is put on a 300 x 300 surface in the fixture's window, so that edge
 * clamping, gestures and broadcasts act as on a placed label. Expected positions are worked out
 * from the label's width, its 25-point height and the side its dot is on, 0 for left and 1 for
 * right. Delegate reports go into a counter that the gesture test reads after each round.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/Controller/Editor/EditorFixture.h"

#include "View/Base/XQAnimateDotView.h"
#include "View/Base/XQTagLabel.h"
#include "core/XQTagImageModel.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/Animation.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"

namespace {

// Counts the calls per kind, so a test can tell one report from several and a missing report from
// an unexpected one.
class ReportCounter final : public XQTagLabelDelegate {
public:
    void updateTagLocation(XQTagLabel&) override { ++moves; }
    void tagLabelTaped(XQTagLabel&) override { ++taps; }
    void deleteTag(XQTagLabel&) override { ++deletions; }
    int moves = 0, taps = 0, deletions = 0;
};

// Keeps the surface of the latest label. Tests that place several labels take the surface off the
// root view after each round, because placed() replaces the pointer and would leave the old view
// behind.
class TagLabelTest : public editor_test::EditorTest {
protected:
    const char* homeTag() const override { return "taglabel"; }

    // A 300 x 300 surface in the window with a label of `width` points on it at (x, 100).
    std::shared_ptr<XQTagLabel> placed(uint32_t type, double width, double x, uint32_t side = 0)
    {
        surface_ = kit::View::create({0, 64, 300, 300});
        root_->view()->addSubview(surface_);
        auto label = XQTagLabel::initWithType(type);
        surface_->addSubview(label);
        label->setText("AJ");
        // Turning can shift the label sideways, so the frame is set after it; the label then
        // starts exactly at x whichever side was asked for.
        label->tagLabelRotate(side);
        label->setFrame({x, 100, width, XQTagLabel::kHeight});
        return label;
    }

    std::shared_ptr<kit::View> surface_;
};

TEST(TagImageModelTest, FindCreatesOnceAndRemoveKeepsTheOrder)
{
    XQTagImageModel record;
    EXPECT_TRUE(record.tagModelArray.empty());
    EXPECT_TRUE(record.selectedArea.isZero());

    // The name is written through the returned reference and read back by a second lookup, which
    // proves that the reference leads to the stored record and not to a copy.
    ATTagModel& made = record.findWithTagId(3);
    made.tagName = "AJ1";
    EXPECT_EQ(record.tagModelArray.size(), 1u);
    EXPECT_EQ(record.findWithTagId(3).tagName, "AJ1");
    EXPECT_EQ(record.tagModelArray.size(), 1u) << "a second find with the same id appends nothing";
    const ATTagModel& fresh = record.findWithTagId(5);
    EXPECT_EQ(fresh.tagId, 5);
    EXPECT_EQ(fresh.direction, 0);
    EXPECT_EQ(fresh.x, 0);
    record.findWithTagId(8);

    // The list holds 3, 5 and 8 here. Removing 42 leaves all three, and removing 5 takes out the
    // middle one, so 3 and 8 must close up in their old order.
    record.removeWithTagId(42);
    ASSERT_EQ(record.tagModelArray.size(), 3u) << "an unknown id changes nothing";
    record.removeWithTagId(5);
    ASSERT_EQ(record.tagModelArray.size(), 2u);
    EXPECT_EQ(record.tagModelArray[0].tagId, 3);
    EXPECT_EQ(record.tagModelArray[1].tagId, 8);
}

TEST_F(TagLabelTest, SizeFollowsTheNameAndTheDotSitsOutsideThePointedEnd)
{
    // With no text and no superview the label keeps a 20-point width at the origin. The 20-point
    // dot lies wholly outside the left end, at x = -20, and is centred on the height: (25 - 20) /
    // 2 = 2.5.
    auto empty = XQTagLabel::initWithType(0);
    empty->setText("");
    EXPECT_EQ(empty->frame(), (kit::Rect{0, 0, 20, 25}));
    EXPECT_EQ(empty->dotView()->frame(), (kit::Rect{-20, 2.5, 20, 20}));

    // On a view, setText centres the label there.
    auto surface = kit::View::create({0, 0, 300, 200});
    auto named = XQTagLabel::initWithType(1);
    surface->addSubview(named);
    named->setText("Air Jordan 1 芝加哥");
    kit::Rect f = named->frame();
    // The text width depends on the font, so only a lower limit is checked; the centre must still
    // be exactly that of the 300 x 200 surface, (150, 100).
    EXPECT_GT(f.size.width, 40);
    EXPECT_EQ(f.size.height, 25);
    EXPECT_DOUBLE_EQ(f.origin.x + f.size.width / 2, 150);
    EXPECT_DOUBLE_EQ(f.origin.y + f.size.height / 2, 100);
    EXPECT_EQ(named->titleLabel()->frame().size, f.size);
}

// Flips move the label past its dot, held inside the superview (W = 300).
TEST_F(TagLabelTest, FlipsAtTheEdges)
{
    struct Case {
        const char* name;
        double x;
        uint32_t from, to;
        double expectedX;
        double expectedDotX;
    };
    const double w = 60;
    // A flip shifts the label by its width plus the 20-point dot, 80 in all. From 150 it goes left
    // to 70, while from 30 it would reach -50 and is held at 0. From 100 it goes right to 180,
    // while from 200 it would reach 280 and is held at 300 - 60 + 2 = 242. The dot moves to x = 60
    // for side 1 and to -20 for side 0.
    const std::vector<Case> cases = {
        {"to the left side, room enough", 150, 0, 1, 150 - w - 20, w},
        {"to the left side near the left edge", 30, 0, 1, 0, w},
        {"to the right side, room enough", 100, 1, 0, 100 + w + 20, -20},
        {"to the right side near the right edge", 200, 1, 0, 300 - w + 2, -20},
        {"the same side", 120, 0, 0, 120, -20},
        {"an unknown side only records it", 120, 0, 7, 120, -20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto label = placed(0, w, c.x, c.from);
        label->setFrame({c.x, 100, w, XQTagLabel::kHeight});
        label->tagLabelRotate(c.to);
        EXPECT_DOUBLE_EQ(label->frame().origin.x, c.expectedX);
        EXPECT_DOUBLE_EQ(label->dotView()->frame().origin.x, c.expectedDotX);
        EXPECT_EQ(label->currentRotate(), c.to);
        surface_->removeFromSuperview();
    }

    // Twice away from the edges: back where it was.
    auto label = placed(0, w, 150);
    // The first flip takes x from 150 to 70 and the second adds the same 80 again. Neither meets
    // an edge, so nothing is lost to clamping.
    label->tagLabelRotate(1);
    label->tagLabelRotate(0);
    EXPECT_DOUBLE_EQ(label->frame().origin.x, 150);
    EXPECT_DOUBLE_EQ(label->dotView()->frame().origin.x, -20);
}

// The centre is held so the label stays 5 points inside, with room for the dot on its side.
TEST_F(TagLabelTest, AdjustPointClampsTheCentre)
{
    struct Case {
        const char* name;
        double width;
        uint32_t side;
        kit::Point in;
        kit::Point out;
    };
    // For a 60-point label the centre may lie between 55 and 265 with the dot on the left, and
    // between 35 and 247 with it on the right; vertically the range is 17.5 to 282.5. At 400
    // points the lower bound, 225, exceeds the upper, 95, and the result 95 shows that the upper
    // bound has the last word.
    const std::vector<Case> cases = {
        {"inside stays", 60, 0, {150, 150}, {150, 150}},
        {"left edge, dot on the left", 60, 0, {0, 150}, {30 + 25, 150}},
        {"right edge, plain end", 60, 0, {400, 150}, {300 - 30 - 5, 150}},
        {"left edge, plain end", 60, 1, {0, 150}, {30 + 5, 150}},
        {"right edge, dot on the right", 60, 1, {400, 150}, {300 - 30 - 23, 150}},
        {"top", 60, 0, {150, -50}, {150, 12.5 + 5}},
        {"bottom", 60, 0, {150, 999}, {150, 300 - 12.5 - 5}},
        {"wider than the surface ends on the upper bound", 400, 0, {150, 150}, {300 - 200 - 5, 150}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto label = placed(0, c.width, 10, c.side);
        label->setFrame({10, 100, c.width, XQTagLabel::kHeight});
        kit::Point p = label->adjustPoint(c.in);
        EXPECT_DOUBLE_EQ(p.x, c.out.x);
        EXPECT_DOUBLE_EQ(p.y, c.out.y);
        surface_->removeFromSuperview();
    }
}

// The editor's label is dragged (reporting each step, clamped), deleted by one report per long press
// and tapped; a display label only reports taps.
TEST_F(TagLabelTest, GesturesOfEditableAndDisplayLabels)
{
    // Type 0 is the editable label and type 1 the display label. Both get the same drag, long
    // press and tap, so the differences checked below come from the type alone.
    for (uint32_t type : {0u, 1u}) {
        SCOPED_TRACE(type);
        auto counter = std::make_shared<ReportCounter>();
        auto label = placed(type, 60, 100);
        label->setDelegate(counter);
        settle();

        // The drag is given in window coordinates, so the label's bounds are converted first;
        // adding 30 and 12.5 finds the middle of the 60 x 25 label.
        kit::Rect inWindow = label->convertRect(label->bounds(), nullptr);
        kit::Point centre{inWindow.origin.x + 30, inWindow.origin.y + 12.5};
        kit::testing::drag(window_, centre, {centre.x - 400, centre.y}, 0.5);
        settle();
        ASSERT_TRUE(kit::testing::longPress(label, 3.0));
        settle();
        // The tap is judged by the difference it makes, so whatever the drag and the long press
        // did to the counter does not matter.
        int tapsBefore = counter->taps;
        ASSERT_TRUE(kit::testing::tap(label));
        settle();

        if (type == 0) {
            EXPECT_GT(counter->moves, 0);
            EXPECT_DOUBLE_EQ(label->center().x, 30 + 25) << "dragged past the left edge, held with room for the dot";
            EXPECT_EQ(counter->deletions, 1);
        } else {
            EXPECT_EQ(counter->moves, 0);
            EXPECT_DOUBLE_EQ(label->frame().origin.x, 100);
            EXPECT_EQ(counter->deletions, 0);
        }
        EXPECT_EQ(counter->taps, tapsBefore + 1);
        surface_->removeFromSuperview();
    }
}

TEST_F(TagLabelTest, DotsFollowTheBroadcastsOnlyOnAPlacedLabel)
{
    auto& centre = kit::NotificationCenter::defaultCenter();
    // This label never gets a superview, which is the one condition that sets it apart from the
    // placed label of the same type.
    auto loose = XQTagLabel::initWithType(1);
    auto label = placed(1, 60, 100);

    centre.post("kNotificationTagDotAnimationStart");
    EXPECT_FALSE(loose->isDotAnimating()) << "a label on no view does not pulse";
    EXPECT_TRUE(label->isDotAnimating());
    // The running beat is looked up by its key on the small circle's layer; the cast also proves
    // that it is a keyframe animation.
    auto beat = std::dynamic_pointer_cast<kit::KeyframeAnimation>(
        kit::animationForKey(label->dotView()->smalCircle()->layer(), XQAnimateDotView::kPulseKey));
    ASSERT_TRUE(beat);
    EXPECT_DOUBLE_EQ(beat->duration, 2.8);
    EXPECT_EQ(beat->keyTimes.size(), 5u);

    // The names are posted as literals and have to match what the label observes letter for
    // letter, so they must not be respelled here.
    centre.post("kNotificaitonTagDotAnimationStop");
    EXPECT_FALSE(label->isDotAnimating());
    EXPECT_TRUE(label->dotView()->stop());

    // After a stop the chained beat never runs, the keyframe beat still starts again.
    label->dotView()->animationViews();
    settle();
    // An identity transform after settling shows that the call made after the stop left the circle
    // unscaled.
    EXPECT_EQ(label->dotView()->smalCircle()->transform(), kit::AffineTransform::identity());
    centre.post("kNotificationTagDotAnimationStart");
    EXPECT_TRUE(label->isDotAnimating());
}

} // namespace
