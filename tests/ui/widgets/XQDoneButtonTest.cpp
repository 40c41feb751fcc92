/*
 * Checks the count badge of XQDoneButton: when it is attached, where it sits and how it pops when
 * a count is set. The fixture puts one button into a window, and the tests call increaseNum and
 * then move time on with advance, so the animation can be read at exact moments. The scale is
 * taken from the presentation layer during a pop and from the layer itself at rest.
 */
#include <memory>

#include <gtest/gtest.h>

#include "kit/testing/VirtualClock.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"
#include "ui/XQDoneButton.h"

namespace {

class DoneButtonTest : public kit::testing::VirtualClockTest {
protected:
    void SetUp() override
    {
        // The base class goes first here and last in TearDown, so its set-up surrounds the whole
        // life of the window and the button.
        VirtualClockTest::SetUp();
        window_ = kit::Window::create({0, 0, 375, 667});
        button_ = XQDoneButton::buttonWithType(kit::Button::Type::custom);
        button_->setTitle("选中", kit::ControlState::normal);
        button_->setFrame({300, 10, 60, 30});
        window_->addSubview(button_);
        window_->makeKeyAndVisible();
    }
    void TearDown() override
    {
        window_->setHidden(true);
        window_.reset();
        button_.reset();
        VirtualClockTest::TearDown();
    }

    // The badge's horizontal scale as it shows now (the presentation while the pop runs).
    double shownScale() const
    {
        auto badge = button_->numImageView();
        // Without a running animation there is no presentation layer, and the layer's own
        // transform is used.
        auto shown = badge->layer().presentationLayer();
        return (shown ? shown->affineTransform() : badge->layer().affineTransform()).a;
    }

    std::shared_ptr<kit::Window> window_;
    std::shared_ptr<XQDoneButton> button_;
};

TEST_F(DoneButtonTest, TheBadgeSitsBeforeTheButtonWhileTheCountIsAboveZero)
{
    struct Case {
        uint64_t count;
        bool badge;
    };
    // The order matters: the badge appears, goes away at 0, comes back, and stays when the same
    // count is set again.
    for (const Case& c : {Case{3, true}, Case{0, false}, Case{2, true}, Case{2, true}}) {
        SCOPED_TRACE(c.count);
        button_->increaseNum(c.count);
        // Longer than the 0.2 s pop, so the frame is read at full size and not while scaled.
        advance(0.3);
        window_->layoutIfNeeded();
        EXPECT_EQ(button_->isEnabled(), c.badge);
        EXPECT_EQ(button_->numLabel()->text(), std::to_string(c.count));
        auto badge = button_->numImageView();
        // The badge object can be asked for at a count of 0 too; what changes is whether the
        // button is its superview.
        ASSERT_EQ(badge->superview() == button_, c.badge);
        if (!c.badge)
            continue;
        // 20 x 20, its left edge 20 left of the button's, centred on the button's height.
        EXPECT_EQ(badge->frame(), (kit::Rect{-20, 5, 20, 20}));
        EXPECT_EQ(button_->numLabel()->superview(), badge);
        EXPECT_EQ(button_->numLabel()->frame(), badge->bounds());
    }
    // A taller button keeps the badge centred.
    button_->setFrame({300, 10, 60, 44});
    window_->layoutIfNeeded();
    // The top edge follows the height: (30 - 20) / 2 = 5 before, (44 - 20) / 2 = 12 now.
    EXPECT_EQ(button_->numImageView()->frame(), (kit::Rect{-20, 12, 20, 20}));

    auto badge = button_->numImageView();
    EXPECT_DOUBLE_EQ(badge->layer().cornerRadius(), 10);
    EXPECT_TRUE(badge->clipsToBounds());
    EXPECT_EQ(badge->backgroundColor(), kit::Color::fromRGB255(1, 194, 195));
    auto label = button_->numLabel();
    EXPECT_DOUBLE_EQ(label->font().pointSize(), 14);
    EXPECT_EQ(label->textColor(), kit::Color::whiteColor());
    EXPECT_EQ(label->textAlignment(), kit::TextAlignment::center);
}

TEST_F(DoneButtonTest, EveryCountReplaysThePop)
{
    // The same count twice: each call starts the pop again from 0.01.
    for (uint64_t count : {1, 1, 4}) {
        SCOPED_TRACE(count);
        button_->increaseNum(count);
        // Read before any time passes, so the small starting scale must be in place as soon as the
        // call returns.
        EXPECT_NEAR(shownScale(), 0.01, 1e-6);
        advance(0.05);
        double rising = shownScale();
        EXPECT_GT(rising, 0.01);
        EXPECT_LT(rising, 1.2);
        advance(0.05);
        EXPECT_NEAR(shownScale(), 1.2, 1e-3) << "the top of the pop at 0.1 s";
        advance(0.05);
        double falling = shownScale();
        EXPECT_LT(falling, 1.2);
        EXPECT_GT(falling, 1.0);
        // The steps add up to 0.21 s, just past the end, so the check does not hang on the exact
        // last moment.
        advance(0.06);
        EXPECT_NEAR(shownScale(), 1.0, 1e-6) << "at rest after 0.2 s";
        EXPECT_FALSE(button_->numImageView()->layer().presentationLayer());
    }
    // Called again while a pop runs, in either half: it starts over and runs to its own top.
    for (double after : {0.05, 0.12}) {
        SCOPED_TRACE(after);
        button_->increaseNum(5);
        advance(after);
        button_->increaseNum(5);
        EXPECT_NEAR(shownScale(), 0.01, 1e-6);
        // Counted from the second call. Had the first pop run on, it would now be at 0.15 s or
        // 0.22 s, past its top.
        advance(0.1);
        EXPECT_NEAR(shownScale(), 1.2, 1e-3);
        advance(0.2);
        EXPECT_NEAR(shownScale(), 1.0, 1e-6);
    }
}

} // namespace
