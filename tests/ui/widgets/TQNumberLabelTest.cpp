#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/base/Text.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/TextLayer.h"
#include "ui/NumberJump.h"
#include "ui/TQNumberLabel.h"

namespace {

class NumberLabelTest : public kit::testing::VirtualClockTest {
protected:
    std::string text() const { return label->textLayer()->string(); }
    int64_t value() const { return kit::integerValue(text()); }

    // Samples the text every `step` seconds for `seconds`, starting with the text at once.
    std::vector<int64_t> sample(double seconds, double step)
    {
        std::vector<int64_t> values{value()};
        for (double t = 0; t < seconds - 1e-9; t += step) {
            advance(step);
            values.push_back(value());
        }
        return values;
    }

    std::shared_ptr<TQNumberLabel> label = TQNumberLabel::create({0, 0, 100, 20});
};

TEST_F(NumberLabelTest, SetUpShowsZeroCentredAtTwelvePoints)
{
    EXPECT_EQ(text(), "0");
    EXPECT_EQ(label->textLayer()->fontSize(), 12);
    EXPECT_EQ(label->textLayer()->alignmentMode(), kit::TextAlignment::center);
    EXPECT_EQ(label->textLayer()->contentsScale(), 2);
    label->setFrame({0, 0, 200, 30});
    label->layoutIfNeeded();
    EXPECT_EQ(label->textLayer()->frame(), (kit::Rect{0, 0, 200, 30}));
    label->setString("12");
    label->setFontColor(kit::Color::fromRGB255(255, 0, 0));
    EXPECT_EQ(label->string(), "12");
    EXPECT_EQ(text(), "12");
    EXPECT_EQ(label->textLayer()->foregroundColor(), kit::Color::fromRGB255(255, 0, 0));
}

TEST_F(NumberLabelTest, CurveRisesFastThenSettlesOnTheEndAtTheFullDuration)
{
    label->jumpNumberWithDuration(4.0, 0, 1000);
    EXPECT_EQ(text(), "0"); // the start shows at once
    auto values = sample(3.95, 0.05);
    for (size_t i = 1; i < values.size(); ++i)
        EXPECT_GE(values[i], values[i - 1]) << "at step " << i;
    // Fast first: more than half of the way after a third of the time (1.35 s) and over nine
    // tenths after two thirds (2.65 s); the last second adds only a few units.
    EXPECT_GT(values[27], 550);
    EXPECT_LT(values[27], 650);
    EXPECT_GT(values[53], 900);
    EXPECT_LT(values[53], 1000);
    EXPECT_GT(values[20] - values[0], 5 * (values[79] - values[59]));
    // The 100th value may already read as the end, but the count finishes only at the full duration.
    EXPECT_TRUE(label->numberJump().isCounting());
    advance(0.06); // past 4 s, whatever the sampling steps added up to
    EXPECT_EQ(text(), "1000");
    EXPECT_FALSE(label->numberJump().isCounting());

    // The 100 precomputed steps run from the start to the end over the duration.
    const auto& points = label->numberJump().getNumberPoints();
    ASSERT_EQ(points.size(), 100u);
    EXPECT_FLOAT_EQ(points.front().first, 0.0f);
    EXPECT_FLOAT_EQ(points.back().first, 4.0f);
    EXPECT_NEAR(points.back().second, 1000.0f, 0.01);
}

TEST_F(NumberLabelTest, DurationsAndDirections)
{
    struct Case {
        double duration;
        int64_t from, to;
    };
    for (Case c : {Case{4.0, 0, 1000}, Case{2.5, 0, 50}, Case{1.0, 500, 20}, Case{0.0, 3, 90}}) {
        SCOPED_TRACE(testing::Message() << c.duration << " s from " << c.from << " to " << c.to);
        label->jumpNumberWithDuration(c.duration, c.from, c.to);
        EXPECT_EQ(value(), c.from);
        if (c.duration > 0) {
            advance(c.duration - 0.01);
            EXPECT_TRUE(label->numberJump().isCounting()) << "ended early";
            advance(0.01);
        } else {
            runUntilIdle();
        }
        EXPECT_EQ(text(), kit::integerText(c.to));
        EXPECT_FALSE(label->numberJump().isCounting());
    }
}

TEST_F(NumberLabelTest, CountingDownFollowsTheSameCurve)
{
    label->jumpNumberWithDuration(1.0, 500, 20);
    auto values = sample(1.0, 0.02);
    for (size_t i = 1; i < values.size(); ++i)
        EXPECT_LE(values[i], values[i - 1]);
    EXPECT_EQ(values.back(), 20);
}

TEST_F(NumberLabelTest, CancelShowsTheStartAndFinishShowsAPositiveEnd)
{
    label->jumpNumberWithDuration(4.0, 10, 1000);
    advance(1.0);
    EXPECT_GT(value(), 10);
    label->cancelJump();
    EXPECT_EQ(text(), "10");
    advance(5.0);
    EXPECT_EQ(text(), "10"); // no step of the cancelled count arrives later

    label->numberJump().jumpNumberWithDuration(4.0, 100, 1000);
    advance(1.0);
    label->numberJump().immediatelyFinish();
    EXPECT_EQ(text(), "1000");
    advance(5.0);
    EXPECT_EQ(text(), "1000");

    // Counting down to 0: finishing leaves the intermediate text (the end is not above 0).
    label->numberJump().jumpNumberWithDuration(4.0, 500, 0);
    advance(1.0);
    std::string midway = text();
    EXPECT_NE(midway, "500");
    label->numberJump().immediatelyFinish();
    EXPECT_EQ(text(), midway);
}

TEST_F(NumberLabelTest, ANewCountOnTheLabelContinuesFromTheFinishedPreviousOne)
{
    label->jumpNumberWithDuration(4.0, 0, 1000);
    advance(1.0);
    label->jumpNumberWithDuration(4.0, 1500); // finishes at 1000 first, then counts on
    EXPECT_EQ(text(), "1000");
    EXPECT_EQ(label->numberJump().getStartNumber(), 1000);
    advance(4.0);
    EXPECT_EQ(text(), "1500");

    // toNumber below or at the current value: nothing happens.
    label->jumpNumberWithDuration(4.0, 1200);
    EXPECT_FALSE(label->numberJump().isCounting());
    EXPECT_EQ(text(), "1500");

    // addNumber counts from the current value, either way.
    label->jumpNumberWithDurationAddNumber(1.0, -500);
    advance(1.0);
    EXPECT_EQ(text(), "1000");
}

TEST_F(NumberLabelTest, TextWithoutALeadingNumberCountsFromZero)
{
    label->setString("coins");
    label->jumpNumberWithDurationAddNumber(1.0, 30);
    EXPECT_EQ(text(), "0");
    advance(1.0);
    EXPECT_EQ(text(), "30");
}

TEST_F(NumberLabelTest, ADestroyedCounterLeavesNoPendingStep)
{
    auto layer = kit::TextLayer::create();
    {
        auto jump = NumberJump::create(layer);
        jump->jumpNumberWithDuration(2.0, 0, 100);
    }
    std::string before = layer->string();
    advance(3.0);
    EXPECT_EQ(layer->string(), before);
}

} // namespace
