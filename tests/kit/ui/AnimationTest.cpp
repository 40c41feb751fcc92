/*
 * Samples timing curves, springs, animations, transactions and a display link at chosen instants
 * of a virtual clock. Animated values are read from the layer's presentation layer, while the
 * model layer keeps the values set on it; once nothing animates, the fixture's readers fall back
 * to the model. Clock advances add up within a test, so an expected value depends on the sum of
 * the steps before it. Delegate and completion callbacks are collected in locals and compared
 * after the clock or the run loop has moved on.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "kit/base/Clock.h"
#include "kit/base/RunLoop.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/Animation.h"

namespace {

using namespace kit;

class AnimationTest : public kit::testing::VirtualClockTest {
protected:
    void SetUp() override
    {
        VirtualClockTest::SetUp();
        layer = Layer::create();
        // The tests expect these model values, x 50 and opacity 1, to show again once an animation
        // is gone, so changing them here changes expectations further down.
        layer->setBounds({0, 0, 100, 100});
        layer->setPosition({50, 50});
        layer->setOpacity(1);
    }
    // The presentation opacity (the model's when nothing animates).
    double opacity() const
    {
        auto p = layer->presentationLayer();
        return p ? p->opacity() : layer->opacity();
    }
    double positionX() const
    {
        auto p = layer->presentationLayer();
        return p ? p->position().x : layer->position().x;
    }

    std::shared_ptr<Layer> layer;
};

// Logs starts and stops as text, with the finished flag spelled out, so a single list comparison
// covers both order and outcome.
struct Recorder : AnimationDelegate {
    std::vector<std::string> events;
    void animationDidStart(Animation&) override { events.push_back("start"); }
    void animationDidStop(Animation&, bool finished) override
    {
        events.push_back(finished ? "stop:finished" : "stop:interrupted");
    }
};

TEST(TimingFunctionTest, NamedCurvesAndCustomBezier)
{
    // Here x is the elapsed fraction and y the progress the curve gives for it. Ease-in and
    // ease-out mirror each other, which allows a check by hand: 1 - 0.3153568 = 0.6846432 at the
    // midpoint.
    struct Case {
        TimingFunction f;
        double x, y;
    } cases[] = {
        {TimingFunction::linear(), 0.3, 0.3},
        {TimingFunction::easeIn(), 0.25, 0.0934647},
        {TimingFunction::easeIn(), 0.5, 0.3153568},
        {TimingFunction::easeOut(), 0.5, 0.6846432},
        {TimingFunction::easeInEaseOut(), 0.25, 0.1291619},
        {TimingFunction::easeInEaseOut(), 0.5, 0.5},
        {TimingFunction::defaultCurve(), 0.5, 0.8024034},
        {TimingFunction(0.25, 0.1, 0.25, 1.0), 0.25, 0.4085106},
        {TimingFunction::easeIn(), 0, 0},
        {TimingFunction::easeIn(), 1, 1},
        {TimingFunction::easeIn(), 1.5, 1}, // clamped
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.f.evaluate(c.x), c.y, 1e-5) << "x=" << c.x;
}

TEST(TimingFunctionTest, SpringCurveFollowsTheDampedOscillator)
{
    // The arguments are mass, stiffness, damping and initial velocity. The frequency is sqrt(100 /
    // 1) = 10 and the ratio is 10 / (2 * sqrt(100 * 1)) = 0.5.
    SpringCurve s{1, 100, 10, 0}; // damping ratio 0.5, natural frequency 10
    EXPECT_NEAR(s.position(0.1), 0.3402998, 1e-5);
    EXPECT_NEAR(s.position(0.2), 0.8494256, 1e-5);
    EXPECT_NEAR(s.position(0.5), 1.0745906, 1e-5); // overshoots
    EXPECT_NEAR(s.position(5), 1, 1e-6);
    // The swing decays as exp(-5t), about 0.0067 after one second and 0.000045 after two, so a
    // small settling threshold is crossed between those times.
    double settle = s.settlingDuration();
    EXPECT_GT(settle, 1.0);
    EXPECT_LT(settle, 2.0);
    // A critically damped spring never overshoots.
    SpringCurve critical = SpringCurve::withDampingRatio(1.0, 0.5, 0);
    // The 1e-9 allowance absorbs rounding as the position closes in on 1.
    for (double t = 0; t < 2; t += 0.01)
        EXPECT_LE(critical.position(t), 1 + 1e-9);
}

TEST_F(AnimationTest, BasicAnimationSamplesEachCurve)
{
    // An absent curve means linear progress, so the first two rows expect the time fraction
    // itself.
    struct Case {
        std::optional<TimingFunction> curve;
        double at, expected;
    } cases[] = {
        {std::nullopt, 0.5, 0.5},
        {std::nullopt, 0.25, 0.25},
        {TimingFunction::easeIn(), 0.5, 0.3153568},
        {TimingFunction::easeOut(), 0.5, 0.6846432},
        {TimingFunction::easeInEaseOut(), 0.25, 0.1291619},
        {TimingFunction(0.25, 0.1, 0.25, 1.0), 0.5, 0.8024034},
    };
    for (const auto& c : cases) {
        auto a = BasicAnimation::make("opacity");
        a->fromValue = 0.0;
        a->toValue = 1.0;
        a->duration = 1;
        a->timingFunction = c.curve;
        // Taken before the animation is added, so the later advance can be worked out from the
        // same origin.
        double start = Clock::now();
        addAnimation(*layer, a, "fade");
        advance(c.at);
        EXPECT_NEAR(opacity(), c.expected, 1e-5) << "at " << c.at;
        // Moves to 0.01 past the end whatever the sample time was: after a sample at 0.25 it
        // advances 0.76. The next case then starts on a layer without animations.
        advance(start + 1.01 - Clock::now());
        EXPECT_DOUBLE_EQ(opacity(), 1.0); // removed: the model value shows
        EXPECT_TRUE(animationKeys(*layer).empty());
    }
}

TEST_F(AnimationTest, FromToByCombinationsUseTheLayerValueForTheMissingEnd)
{
    // This x of 10 fills in for an end that a case leaves open.
    layer->setPosition({10, 10});
    // An empty value means the end is not set. From 20 by 30 ends at 50, to 100 by 40 starts at
    // 60, from 50 alone runs to the layer's 10, and by 5 alone runs from 10 to 15.
    struct Case {
        AnimationValue from, to, by;
        double startX, endX;
    } cases[] = {
        {Point{0, 0}, Point{100, 0}, {}, 0, 100},
        {Point{20, 0}, {}, Point{30, 0}, 20, 50},
        {{}, Point{100, 0}, Point{40, 0}, 60, 100},
        {Point{50, 0}, {}, {}, 50, 10},
        {{}, Point{90, 10}, {}, 10, 90},
        {{}, {}, Point{5, 0}, 10, 15},
    };
    for (const auto& c : cases) {
        auto a = BasicAnimation::make("position");
        a->fromValue = c.from;
        a->toValue = c.to;
        a->byValue = c.by;
        // Asks the animation directly for its two ends, with the layer's position as the base
        // value; neither the clock nor a running animation is involved.
        EXPECT_DOUBLE_EQ(std::get<Point>(a->valueAtFraction(0, layer->position())).x, c.startX);
        EXPECT_DOUBLE_EQ(std::get<Point>(a->valueAtFraction(1, layer->position())).x, c.endX);
    }
}

TEST_F(AnimationTest, RepeatAutoreverseAndFillModes)
{
    auto a = BasicAnimation::make("opacity");
    a->fromValue = 0.0;
    a->toValue = 1.0;
    a->duration = 1;
    a->autoreverses = true;
    // Reversing makes one cycle two seconds long, so two repeats last four. At 2.85 the second
    // cycle is 0.85 into its way up; at 3.85 it is on its way down at 0.15.
    a->repeatCount = 2;
    addAnimation(*layer, a, "pulse");
    // Set while the animation runs: the change stays hidden behind the animated value and shows up
    // as the last expected entry, 0.3.
    layer->setOpacity(0.3);
    // Cumulative times 0.25, 0.75, 1.75, 2.25, 2.85, 3.85, 4.0: up, back down, up again, down, gone.
    double steps[] = {0.25, 0.5, 1.0, 0.5, 0.6, 1.0, 0.15};
    double expected[] = {0.25, 0.75, 0.25, 0.25, 0.85, 0.15, 0.3};
    for (int i = 0; i < 7; ++i) {
        advance(steps[i]);
        EXPECT_NEAR(opacity(), expected[i], 1e-6) << "step " << i;
    }

    // Fill forwards and not removed: the end value stays; fill backwards shows the start before
    // the begin time.
    auto hold = BasicAnimation::make("position.x");
    hold->fromValue = 0.0;
    hold->toValue = 200.0;
    hold->duration = 0.5;
    // The begin time is absolute on the media clock. Advancing 1.25 puts the animation 0.25 into
    // its 0.5 seconds, halfway to 200, hence 100.
    hold->beginTime = currentMediaTime() + 1;
    hold->fillMode = FillMode::both;
    hold->removedOnCompletion = false;
    addAnimation(*layer, hold, "hold");
    // The start value covers the wait before the begin time; without the backwards fill the
    // model's 50 would show.
    EXPECT_DOUBLE_EQ(positionX(), 0);
    advance(1.25);
    EXPECT_DOUBLE_EQ(positionX(), 100);
    advance(5);
    EXPECT_DOUBLE_EQ(positionX(), 200);
    // A finished animation that is not removed on completion keeps its key, and with it the held
    // end value.
    EXPECT_EQ(animationKeys(*layer), std::vector<std::string>{"hold"});
    EXPECT_DOUBLE_EQ(layer->position().x, 50); // the model never changed
}

TEST_F(AnimationTest, KeyframeModes)
{
    // Linear with key times.
    auto lin = KeyframeAnimation::make("opacity");
    lin->values = {0.0, 10.0, 5.0};
    // Fraction 0.125 is halfway through the first segment, from 0 to 10, giving 5. Fraction 0.625
    // is halfway from 0.25 to 1, between 10 and 5, giving 7.5.
    lin->keyTimes = {0, 0.25, 1};
    EXPECT_DOUBLE_EQ(std::get<double>(lin->valueAtFraction(0.125)), 5);
    EXPECT_DOUBLE_EQ(std::get<double>(lin->valueAtFraction(0.625)), 7.5);
    EXPECT_DOUBLE_EQ(std::get<double>(lin->valueAtFraction(1)), 5);

    // Discrete with one more key time than values: value i from key time i to key time i + 1.
    auto frames = KeyframeAnimation::make("position.x");
    frames->calculationMode = KeyframeAnimation::CalculationMode::discrete;
    // Eleven key times bound ten values. Over the two seconds set below, time 0.31 is fraction
    // 0.155, which lies between 0.15 and 0.175 and so shows value 1.
    frames->keyTimes = {0, 0.15, 0.175, 0.225, 0.25, 0.4, 0.425, 0.45, 0.55, 0.575, 1.0};
    for (int i = 0; i < 10; ++i)
        frames->values.push_back(double(i));
    frames->duration = 2.0;
    frames->fillMode = FillMode::forwards;
    frames->removedOnCompletion = false;
    addAnimation(*layer, frames, "content");
    // Times count from the start of the animation. The last, 3, is past the two-second duration
    // and checks that the forwards fill holds value 9.
    struct Step {
        double to, frame;
    } steps[] = {{0.1, 0}, {0.31, 1}, {0.36, 2}, {0.46, 3}, {0.55, 4}, {1.0, 7}, {1.12, 8}, {1.2, 9}, {1.9, 9}, {3, 9}};
    double start = Clock::now();
    for (const auto& s : steps) {
        // Turns a time since the start into the advance still needed, so rounding does not build
        // up from step to step.
        advance(start + s.to - Clock::now());
        EXPECT_DOUBLE_EQ(positionX(), s.frame) << "at " << s.to;
    }
    // The frames animation is not removed on completion, so it has to be taken off by hand.
    removeAllAnimations(*layer);

    // Cubic through the dot pulse's beats: passes each value at its key time, then rests.
    auto pulse = KeyframeAnimation::make("transform.scale");
    pulse->calculationMode = KeyframeAnimation::CalculationMode::cubic;
    pulse->values = {1.0, 0.6, 1.4, 0.6, 1.0};
    // The last key time is 12/28, about 0.43, so fraction 0.8 lies in the rest after the final
    // beat and gives the last value.
    pulse->keyTimes = {0, 3.0 / 28, 6.0 / 28, 9.0 / 28, 12.0 / 28};
    EXPECT_NEAR(std::get<double>(pulse->valueAtFraction(3.0 / 28)), 0.6, 1e-9);
    EXPECT_NEAR(std::get<double>(pulse->valueAtFraction(6.0 / 28)), 1.4, 1e-9);
    EXPECT_DOUBLE_EQ(std::get<double>(pulse->valueAtFraction(0.8)), 1.0);
    // Midway between the beats 0.6 and 1.4, where a smooth curve should pass near their mean of 1.
    double mid = std::get<double>(pulse->valueAtFraction(4.5 / 28));
    EXPECT_GT(mid, 0.9);
    EXPECT_LT(mid, 1.1);
    // Smooth: near a beat the curve does not jump.
    EXPECT_NEAR(std::get<double>(pulse->valueAtFraction(3.0 / 28 + 1e-4)), 0.6, 1e-3);
}

TEST_F(AnimationTest, SpringAndGroup)
{
    auto spring = SpringAnimation::make("position.x");
    spring->fromValue = 0.0;
    spring->toValue = 100.0;
    // Same stiffness and damping as in the spring curve test, so the positions there scale by 100:
    // 0.8494256 at 0.2 seconds becomes 84.94256.
    spring->stiffness = 100;
    spring->damping = 10;
    // The duration is taken from the settling time so that the spring is not cut off while still
    // swinging.
    spring->duration = spring->settlingDuration();
    addAnimation(*layer, spring, "spring");
    advance(0.2);
    EXPECT_NEAR(positionX(), 84.94256, 1e-3);
    advance(0.3);
    EXPECT_NEAR(positionX(), 107.45906, 1e-3);
    advance(spring->duration);
    EXPECT_DOUBLE_EQ(positionX(), 50);

    auto group = AnimationGroup::make();
    auto move = BasicAnimation::make("position.x");
    move->fromValue = 0.0;
    move->toValue = 100.0;
    // Inside a group the begin time counts from the group's start. The move therefore reaches its
    // half at 1.0 and 75 at 1.25.
    move->beginTime = 0.5;
    move->duration = 1;
    auto fade = BasicAnimation::make("opacity");
    fade->fromValue = 1.0;
    fade->toValue = 0.0;
    // At 0.25 the fade is a sixteenth through its own four seconds, at 0.9375; the group's shorter
    // duration does not speed it up.
    fade->duration = 4; // cut off by the group
    group->animations = {move, fade};
    group->duration = 2;
    addAnimation(*layer, group, "group");
    advance(0.25);
    EXPECT_DOUBLE_EQ(positionX(), 50); // the move has not begun
    EXPECT_NEAR(opacity(), 1 - 0.25 / 4, 1e-9);
    advance(0.75);
    EXPECT_NEAR(positionX(), 50, 1e-9); // halfway through the move: 50 of 0..100
    advance(0.25);
    EXPECT_NEAR(positionX(), 75, 1e-9);
    // The total is now 2.25, past the group's two seconds, so the fade is gone before reaching 0
    // and the model opacity shows.
    advance(1);
    EXPECT_DOUBLE_EQ(opacity(), 1);
}

TEST_F(AnimationTest, DelegateHearsStartAndStopWithFinishedFlags)
{
    auto recorder = std::make_shared<Recorder>();
    auto a = BasicAnimation::make("opacity");
    a->toValue = 0.0;
    a->duration = 0.5;
    a->beginTime = currentMediaTime() + 0.2;
    a->delegate = recorder;
    addAnimation(*layer, a, "one");
    // Lets queued callbacks run, so the empty list shows that adding the animation does not report
    // a start before its begin time.
    runUntilIdle();
    EXPECT_TRUE(recorder->events.empty());
    advance(0.2);
    EXPECT_EQ(recorder->events, std::vector<std::string>{"start"});
    advance(0.5);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "stop:finished"}));

    // Replaced under the same key: the first hears it was interrupted.
    recorder->events.clear();
    auto b = BasicAnimation::make("opacity");
    b->toValue = 0.5;
    b->duration = 1;
    b->delegate = recorder;
    addAnimation(*layer, b, "two");
    advance(0.1);
    // The same object is added again under its own key. The running one must report its
    // interruption before the new start is heard.
    addAnimation(*layer, b, "two");
    advance(0.1);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "stop:interrupted", "start"}));
}

TEST_F(AnimationTest, EndlessRepeatStopsWhenRemovedByKey)
{
    auto recorder = std::make_shared<Recorder>();
    auto spin = BasicAnimation::make("transform.rotation.z");
    spin->fromValue = 0.0;
    spin->toValue = 2 * kPi;
    spin->duration = 1;
    spin->repeatCount = Animation::repeatForever;
    spin->delegate = recorder;
    addAnimation(*layer, spin, "spin");
    // After 100 full turns a quarter turn remains, which is pi / 2.
    advance(100.25);
    auto p = layer->presentationLayer();
    ASSERT_TRUE(p);
    EXPECT_NEAR(std::get<double>(p->valueForKeyPath("transform.rotation.z")), kPi / 2, 1e-6);
    EXPECT_EQ(runningAnimationCount(), 1u);
    removeAnimation(*layer, "spin");
    // Runs what the removal has queued before the events are read.
    runUntilIdle();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start", "stop:interrupted"}));
    EXPECT_FALSE(layer->presentationLayer());
    EXPECT_EQ(runningAnimationCount(), 0u);
    // An infinite wait means that no timer is pending, so the run loop is not kept waking after
    // the last animation has gone.
    EXPECT_EQ(RunLoop::main().secondsUntilNextTimer(), std::numeric_limits<double>::infinity());
}

TEST_F(AnimationTest, TransactionCompletionWaitsForItsAnimations)
{
    int completions = 0;
    Transaction::begin();
    // Set before the animations are added, so that both count towards the completion.
    Transaction::setCompletionBlock([&] { ++completions; });
    auto a = BasicAnimation::make("opacity");
    a->toValue = 0.0;
    a->duration = 0.3;
    addAnimation(*layer, a, "");
    auto b = BasicAnimation::make("position.x");
    b->toValue = 0.0;
    b->duration = 0.6;
    addAnimation(*layer, b, "");
    Transaction::commit();
    // At 0.4 the shorter animation, 0.3 long, has ended and the one of 0.6 has not. The next
    // advance reaches 0.65, past both.
    advance(0.4);
    EXPECT_EQ(completions, 0);
    advance(0.25);
    EXPECT_EQ(completions, 1);

    // Nothing animated: the completion is queued at once.
    Transaction::begin();
    Transaction::setCompletionBlock([&] { ++completions; });
    Transaction::commit();
    runUntilIdle();
    EXPECT_EQ(completions, 2);
}

TEST_F(AnimationTest, DisplayLinkFiresSixtyTimesASecond)
{
    int frames = 0;
    auto link = DisplayLink::create([&](DisplayLink&) { ++frames; });
    link->start();
    // The extra 1e-9 puts the clock just beyond the sixtieth frame, so rounding in the frame times
    // cannot leave it out.
    advance(1.0 + 1e-9);
    EXPECT_EQ(frames, 60);
    link->setPaused(true);
    advance(1.0);
    EXPECT_EQ(frames, 60);
    // Ends the link before the counter its callback captures by reference goes out of scope.
    link->invalidate();
}

} // namespace
