#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "kit/ui/Layer.h"
#include "kit/ui/TimingFunction.h"

namespace kit {

class Animation;
class Image;

// A value an animation moves between: everything a layer key path holds, plus contents images.
using AnimationValue = std::variant<std::monostate, double, Point, Size, Rect, Color, Transform3D,
                                    std::shared_ptr<const Path>, std::shared_ptr<Image>>;

AnimationValue toAnimationValue(const LayerValue& value);
// Interpolation between two values of one kind (t may leave 0..1, as springs overshoot). Values
// without components (paths, images) switch at t = 0.5; transforms interpolate their scale,
// rotation and translation.
AnimationValue interpolate(const AnimationValue& a, const AnimationValue& b, double t);
// a + b: component sums; transforms concatenate (b applied after a).
AnimationValue addValues(const AnimationValue& a, const AnimationValue& b);
// a - b (the inverse of addValues).
AnimationValue subtractValues(const AnimationValue& a, const AnimationValue& b);

// What the layer shows of an animation outside its active time.
enum class FillMode { removed, forwards, backwards, both };

class AnimationDelegate {
public:
    virtual ~AnimationDelegate() = default;
    virtual void animationDidStart(Animation& animation) { (void)animation; }
    // `finished` is false when the animation was removed before its end.
    virtual void animationDidStop(Animation& animation, bool finished)
    {
        (void)animation;
        (void)finished;
    }
};

// The timing every animation shares. Times are seconds of the layer's media time
// (kit::currentMediaTime()). A layer keeps a copy of the animation it is given.
class Animation : public std::enable_shared_from_this<Animation> {
public:
    // Repeats without end.
    static constexpr double repeatForever = std::numeric_limits<double>::infinity();
    // The duration used when none is set.
    static constexpr double defaultDuration = 0.25;

    virtual ~Animation() = default;
    virtual std::shared_ptr<Animation> copy() const = 0;

    // 0 means "when added" for an animation added to a layer; in a group it is relative to the
    // group's start.
    double beginTime = 0;
    double duration = 0;
    double speed = 1;
    double timeOffset = 0;
    // Cycles (fractions allowed); 0 means one. Counts of 1e9 or more run without end.
    double repeatCount = 0;
    double repeatDuration = 0;
    bool autoreverses = false;
    FillMode fillMode = FillMode::removed;
    bool removedOnCompletion = true;
    // None means linear.
    std::optional<TimingFunction> timingFunction;
    std::weak_ptr<AnimationDelegate> delegate;
    // Slots beside the delegate (used by view animations and the spring-animation kit).
    std::function<void()> onStart;
    std::function<void(bool finished)> onStop;

    double effectiveDuration() const { return duration > 0 ? duration : defaultDuration; }
    // Length of the active span in local time; infinity when endless.
    double activeDuration() const;
    // The end of the active span on the layer's clock (beginTime + active span / speed).
    double endTime() const;
    // Seconds into the current forward pass for a time of the parent (the layer's media time, or
    // the group's local time); none when the animation has no effect then.
    std::optional<double> iterationTime(double parentTime) const;

    // Writes this animation's values for `parentTime` into `presentation`; `model` gives the
    // values the animation starts from or returns to.
    virtual void apply(double parentTime, const Layer& model, Layer& presentation) const = 0;

protected:
    Animation() = default;
    Animation(const Animation&) = default;
    double easedFraction(double iteration) const;
};

// An animation of one key path ("opacity", "position.x", "transform.scale", "contents", ...).
class PropertyAnimation : public Animation {
public:
    std::string keyPath;
    // The value is added to the layer's current value instead of replacing it.
    bool additive = false;

protected:
    PropertyAnimation() = default;
    PropertyAnimation(const PropertyAnimation&) = default;
    void write(const AnimationValue& value, Layer& presentation) const;
    AnimationValue current(const Layer& model) const;
};

// From one value to another; a missing end takes the layer's value, as the platform does:
// from+to, from+by, by+to, from only (to the layer's value), to only (from the layer's value),
// by only (from the layer's value by the amount).
class BasicAnimation : public PropertyAnimation {
public:
    static std::shared_ptr<BasicAnimation> make(std::string keyPath);
    std::shared_ptr<Animation> copy() const override { return std::make_shared<BasicAnimation>(*this); }

    AnimationValue fromValue;
    AnimationValue toValue;
    AnimationValue byValue;

    void apply(double parentTime, const Layer& model, Layer& presentation) const override;
    // The value at a fraction of the way (after easing), given the layer's value of the key path.
    AnimationValue valueAtFraction(double fraction, const AnimationValue& layerValue) const;

    BasicAnimation() = default;
    BasicAnimation(const BasicAnimation&) = default;

protected:
    virtual double fractionAt(double iteration) const { return easedFraction(iteration); }
};

// A damped spring from `fromValue` to `toValue`; its motion is in seconds, not in fractions of the
// duration (the duration only ends it), and the timing function is not used.
class SpringAnimation final : public BasicAnimation {
public:
    static std::shared_ptr<SpringAnimation> make(std::string keyPath);
    std::shared_ptr<Animation> copy() const override { return std::make_shared<SpringAnimation>(*this); }

    double mass = 1;
    double stiffness = 100;
    double damping = 10;
    double initialVelocity = 0;
    // How long the spring takes to come to rest with these parameters.
    double settlingDuration() const { return curve().settlingDuration(); }
    SpringCurve curve() const { return {mass, stiffness, damping, initialVelocity}; }

    SpringAnimation() = default;
    SpringAnimation(const SpringAnimation&) = default;

protected:
    double fractionAt(double iteration) const override { return curve().position(iteration); }
};

// Through a list of values at key times (fractions of the duration).
class KeyframeAnimation final : public PropertyAnimation {
public:
    enum class CalculationMode { linear, discrete, paced, cubic, cubicPaced };

    static std::shared_ptr<KeyframeAnimation> make(std::string keyPath);
    std::shared_ptr<Animation> copy() const override { return std::make_shared<KeyframeAnimation>(*this); }

    std::vector<AnimationValue> values;
    // Empty: evenly spaced. Discrete mode takes one more key time than values (value i shows from
    // key time i to key time i + 1); with as many key times as values the last shows to the end.
    std::vector<double> keyTimes;
    // One per segment between values (applied within the segment).
    std::vector<TimingFunction> timingFunctions;
    CalculationMode calculationMode = CalculationMode::linear;

    void apply(double parentTime, const Layer& model, Layer& presentation) const override;
    AnimationValue valueAtFraction(double fraction) const;

    KeyframeAnimation() = default;
    KeyframeAnimation(const KeyframeAnimation&) = default;

private:
    std::vector<double> effectiveKeyTimes() const;
};

// Runs its animations on one timeline; their begin times count from the group's start and the
// group's duration cuts them off.
class AnimationGroup final : public Animation {
public:
    static std::shared_ptr<AnimationGroup> make();
    std::shared_ptr<Animation> copy() const override;

    std::vector<std::shared_ptr<Animation>> animations;

    void apply(double parentTime, const Layer& model, Layer& presentation) const override;
};

// A transition of the layer's content. Only the fade is supported: the layer fades in from clear.
class Transition final : public Animation {
public:
    enum class Type { fade, moveIn, push, reveal };
    static std::shared_ptr<Transition> make(Type type = Type::fade);
    std::shared_ptr<Animation> copy() const override { return std::make_shared<Transition>(*this); }

    Type type = Type::fade;
    void apply(double parentTime, const Layer& model, Layer& presentation) const override;
};

// --- A layer's animations (the platform's addAnimation:forKey: and friends) -----------------------

// Adds a copy of `animation` under `key` (an empty key never replaces another animation). An
// animation already under the key is removed and told it did not finish. A begin time of 0 becomes
// the current media time. The delegate is told of the start when it begins and of the stop at its
// end (or removal), on the main run loop.
void addAnimation(Layer& layer, const std::shared_ptr<Animation>& animation, std::string key);
void removeAnimation(Layer& layer, std::string_view key);
void removeAllAnimations(Layer& layer);
// The running copy under `key`, or null.
std::shared_ptr<Animation> animationForKey(const Layer& layer, std::string_view key);
std::vector<std::string> animationKeys(const Layer& layer);
// Layers that have at least one animation attached (tests use it to wait until all settle).
size_t runningAnimationCount();
// The latest end time of all attached animations that end; the current time when none runs.
double latestAnimationEnd();

// Screenshots: while on, an animation that runs without end (a pulsing dot, a spinner) is drawn at
// its first frame, whatever the clock says, so that a shot does not depend on how far the clock
// moved since it began. Main thread; off unless a screenshot turns it on around its drawing.
void drawEndlessAnimationsAtTheirStart(bool on);

// --- Transactions ---------------------------------------------------------------------------------

// Groups animation changes. The completion of the innermost open transaction runs (on the main loop)
// once every animation added while it was open has ended or been removed; at once (queued) when none
// was added.
class Transaction final {
public:
    static void begin();
    static void commit();
    static void setCompletionBlock(std::function<void()> completion);
    static void setAnimationDuration(double seconds);
    static double animationDuration();
    static void setAnimationTimingFunction(std::optional<TimingFunction> function);
    static std::optional<TimingFunction> animationTimingFunction();
    static void setDisableActions(bool disable);
    static bool disableActions();
    // Depth of the open transactions (0 when none).
    static int depth();

    // Used by addAnimation: the open transactions wait for an animation; the token releases them.
    static std::shared_ptr<void> retainForAnimation();
};

// A callback on every frame, 60 times a second on the kit clock, while not paused.
class DisplayLink final : public std::enable_shared_from_this<DisplayLink> {
public:
    static constexpr double frameInterval = 1.0 / 60.0;
    // The callback gets the link; timestamp() is the media time of the frame.
    static std::shared_ptr<DisplayLink> create(std::function<void(DisplayLink&)> callback);
    ~DisplayLink();

    void start(); // the platform's addToRunLoop
    void invalidate();
    bool isPaused() const { return paused_; }
    void setPaused(bool paused);
    double timestamp() const { return timestamp_; }
    double duration() const { return frameInterval; }

    explicit DisplayLink(std::function<void(DisplayLink&)> callback);

private:
    void schedule();
    void fire();
    std::function<void(DisplayLink&)> callback_;
    bool running_ = false;
    bool paused_ = false;
    double timestamp_ = 0;
    uint64_t timer_ = 0;
};

} // namespace kit
