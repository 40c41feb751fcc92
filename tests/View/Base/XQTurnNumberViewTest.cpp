/*
 * Checks a number display whose changed digits roll upwards. For each decimal position the view
 * keeps a shown label and an incoming label waiting below it, both stored units first. An increase
 * updates the number at once, slides the changed positions up by one digit height over half a
 * second and then moves the new text into the shown labels, while setting a number replaces the
 * digits without a roll. The virtual clock lets the tests look at 0.25 s, in the middle of a roll,
 * and again after its end.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "View/Base/XQTurnNumberView.h"
#include "kit/testing/Screenshot.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/ConstraintMaker.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"

namespace {

class TurnNumberViewTest : public kit::testing::VirtualClockTest {
protected:
    void SetUp() override
    {
        VirtualClockTest::SetUp();
        window = kit::Window::create({0, 0, 375, 667});
        window->makeKeyAndVisible();
    }

    // Only the left and top edges are pinned, so the width and height that the tests read come
    // from the view's own digits.
    std::shared_ptr<XQTurnNumberView> show(int64_t number)
    {
        auto view = XQTurnNumberView::makeWithNum(number);
        window->addSubview(view);
        kit::makeConstraints(view, [&](kit::ConstraintMaker& make) {
            make.left().equalTo(window).offset(20);
            make.top().equalTo(window).offset(100);
        });
        window->layoutIfNeeded();
        return view;
    }

    // The digits as shown, most significant first.
    static std::string shown(const XQTurnNumberView& view)
    {
        // Labels are stored units first, so each text is put in front of the ones before it: 6, 9,
        // 0, 4 becomes "4096".
        std::string text;
        for (const auto& label : view.digitLables())
            text = label->text() + text;
        return text;
    }

    // Positions (units first) whose digit label is sliding up now.
    static std::vector<size_t> rolling(const XQTurnNumberView& view)
    {
        std::vector<size_t> positions;
        for (size_t i = 0; i < view.digitLables().size(); ++i) {
            // A rolling label's frame sits one digit height above the view from the start of the
            // roll and returns to 0 at its end, so a negative y marks a roll whatever the moment.
            if (view.digitLables()[i]->frame().y() < 0)
                positions.push_back(i);
        }
        return positions;
    }

    std::shared_ptr<kit::Window> window;
};

TEST_F(TurnNumberViewTest, BuildingShowsTheNumberAtOnceOneDigitHigh)
{
    auto zero = show(0);
    EXPECT_EQ(shown(*zero), "0");
    double digitHeight = zero->fontSize().height;
    EXPECT_GT(digitHeight, 0);
    EXPECT_DOUBLE_EQ(zero->frame().height(), digitHeight);
    // Without clipping, the incoming labels parked under the digits would be visible.
    EXPECT_TRUE(zero->clipsToBounds());

    auto big = show(4096);
    EXPECT_EQ(shown(*big), "4096");
    EXPECT_DOUBLE_EQ(big->frame().height(), digitHeight);
    // Digits run right to left from the right edge; the leading digit sits on the left edge.
    auto& digits = big->digitLables();
    EXPECT_DOUBLE_EQ(digits.back()->frame().x(), 0);
    EXPECT_DOUBLE_EQ(digits.front()->frame().maxX(), big->bounds().width());
    for (size_t i = 1; i < digits.size(); ++i)
        EXPECT_DOUBLE_EQ(digits[i]->frame().maxX(), digits[i - 1]->frame().x());
    // Incoming labels wait below their digits, outside the view.
    for (size_t i = 0; i < digits.size(); ++i)
        EXPECT_DOUBLE_EQ(big->aniDigitLabels()[i]->frame().y(), digits[i]->frame().maxY());

    // Going from four digits to two must also drop the spare labels, not just blank them.
    big->setNumber(12);
    EXPECT_EQ(shown(*big), "12");
    EXPECT_EQ(big->digitLables().size(), 2u);
    EXPECT_TRUE(rolling(*big).empty());
}

TEST_F(TurnNumberViewTest, IncreasingRollsOnlyTheChangedDigits)
{
    struct Case {
        int64_t start, amount;
        std::string result;
        std::vector<size_t> rolled;
    };
    // A carry rolls each digit it changes, so 999 + 1 rolls the three nines and the new leading
    // place. In 5 + 100 the units stay 5 and the new tens digit, a 0, does not roll, which leaves
    // only position 2.
    for (const Case& c : {
             Case{9, 1, "10", {0, 1}},
             Case{19, 1, "20", {0, 1}},
             Case{5, 11, "16", {0, 1}},
             Case{123, 100, "223", {2}},
             Case{5, 100, "105", {2}},
             Case{999, 1, "1000", {0, 1, 2, 3}},
             Case{40, 2, "42", {0}},
         }) {
        SCOPED_TRACE(testing::Message() << c.start << " + " << c.amount);
        auto view = show(c.start);
        view->increase(c.amount);
        EXPECT_EQ(view->number(), c.start + c.amount);
        // The two steps add up to 0.55 s: the first stops inside the 0.5 s roll, the second just
        // past it.
        advance(0.25);
        EXPECT_EQ(rolling(*view), c.rolled);
        advance(0.3);
        EXPECT_EQ(shown(*view), c.result);
        EXPECT_TRUE(rolling(*view).empty());
        view->removeFromSuperview();
    }
}

TEST_F(TurnNumberViewTest, ARollMovesUpOneDigitHeightOverHalfASecond)
{
    auto view = show(9);
    double h = view->fontSize().height;
    view->increase(1);
    auto units = view->digitLables()[0];
    auto tens = view->digitLables()[1];
    EXPECT_EQ(units->text(), "9"); // the old digit slides away first
    // The number 9 had no tens digit, so the added position starts out blank and the 1 rolls in
    // over nothing.
    EXPECT_EQ(tens->text(), " ");
    EXPECT_EQ(view->aniDigitLabels()[0]->text(), "0");
    EXPECT_EQ(view->aniDigitLabels()[1]->text(), "1");
    // The model frame moves at once; what shows moves over the 0.5 s.
    EXPECT_DOUBLE_EQ(units->frame().y(), -h);
    advance(0.25);
    // The presentation layer holds what is on screen at this moment, which must lie strictly
    // between the start at 0 and the end at -h.
    auto midway = units->layer().presentationLayer();
    ASSERT_NE(midway, nullptr);
    EXPECT_LT(midway->frame().y(), 0);
    EXPECT_GT(midway->frame().y(), -h);
    EXPECT_TRUE(kit::testing::screenshot(view, std::string(KIV_WIDGETS_SHOTS) + "/widgets-turn-number-rolling.png"));
    advance(0.3);
    // When the roll ends, the shown labels take over the new digits and go back to their resting
    // place, ready for the next roll.
    EXPECT_EQ(units->text(), "0");
    EXPECT_EQ(tens->text(), "1");
    EXPECT_DOUBLE_EQ(units->frame().y(), 0);
}

TEST_F(TurnNumberViewTest, ZeroAndNegativeAmountsChangeOnlyTheNumber)
{
    auto view = show(42);
    view->increase(0);
    view->increase(-5);
    advance(1.0);
    // 42 + 0 - 5 is 37, yet the digits still read 42. The next positive amount counts from the
    // number and not from the digits, so adding 3 shows 40 and not 45.
    EXPECT_EQ(view->number(), 37);
    EXPECT_EQ(shown(*view), "42");
    view->increase(3);
    advance(1.0);
    EXPECT_EQ(shown(*view), "40");
    EXPECT_EQ(view->number(), 40);
}

TEST_F(TurnNumberViewTest, SetNumberDuringARollWins)
{
    auto view = show(9);
    view->increase(1);
    advance(0.2);
    // The roll from 9 to 10 has 0.3 s left here. Its ending must not write the old target over the
    // 7, which is why the clock then runs well past it.
    view->setNumber(7);
    advance(1.0);
    EXPECT_EQ(shown(*view), "7");
}

TEST_F(TurnNumberViewTest, FontAndColourReachEveryLabel)
{
    auto view = show(25);
    view->setTextColor(kit::Color::fromRGB255(255, 68, 85));
    view->setFont(kit::Font::systemFont(30));
    for (const auto& label : view->digitLables()) {
        EXPECT_EQ(label->textColor(), kit::Color::fromRGB255(255, 68, 85));
        EXPECT_DOUBLE_EQ(label->font().pointSize(), 30);
    }
    for (const auto& label : view->aniDigitLabels())
        EXPECT_DOUBLE_EQ(label->font().pointSize(), 30);
    // The view's digit size is that of a single "0" in the current font, so a plain label with the
    // same font serves as the measure.
    auto probe = kit::Label::create();
    probe->setFont(kit::Font::systemFont(30));
    probe->setText("0");
    EXPECT_EQ(view->fontSize(), probe->intrinsicContentSize());
}

} // namespace
