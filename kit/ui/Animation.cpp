/*
 * Turns a time into layer values for basic, keyframe, grouped and transition animations. Each
 * apply first asks iterationTime where in the current pass it stands; with no answer it leaves the
 * presentation layer untouched. Otherwise the position becomes a fraction, the fraction a value,
 * and the value is written to the presentation layer, while the model layer is only read. Groups
 * instead pass their own local time down to their children.
 */
#include "kit/ui/Animation.h"

#include <algorithm>
#include <cmath>

namespace kit {

// --- Timing -----------------------------------------------------------------------------------------

double Animation::activeDuration() const
{
    double d = effectiveDuration();
    if (repeatDuration > 0)
        return repeatDuration;
    // A positive repeatDuration has already won over the count. A count of 0 or less means one
    // pass, and 1e9 or more counts as endless.
    double cycles = repeatCount > 0 ? repeatCount : 1;
    if (cycles >= 1e9)
        return std::numeric_limits<double>::infinity();
    // A duration of 0.5 repeated 3 times with autoreverse gives 0.5 * 3 * 2 = 3.
    return d * cycles * (autoreverses ? 2 : 1);
}

// Converts the active length to the parent's clock. Begin 10, length 2, speed 2 and offset 1 give
// 10 + 1 - 0.5 = 10.5. A speed of 0 is taken as 1 to avoid dividing by zero.
double Animation::endTime() const
{
    double s = speed != 0 ? std::fabs(speed) : 1;
    return beginTime + activeDuration() / s - timeOffset / s;
}

// Gives the position within one forward pass, from 0 to the duration, or nothing when the
// animation has no effect at this time. With duration 2 and autoreverse a cycle is 4, so local
// time 3 is on the way back and folds to 4 - 3 = 1.
std::optional<double> Animation::iterationTime(double parentTime) const
{
    if (speed == 0)
        return std::nullopt;
    const double d = effectiveDuration();
    const double cycle = d * (autoreverses ? 2 : 1);
    const double active = activeDuration();
    double local = (parentTime - beginTime) * speed + timeOffset;
    double x;
    // Before the start, only the backwards and both fill modes show anything, and they show the
    // first moment.
    if (local < 0) {
        if (fillMode != FillMode::backwards && fillMode != FillMode::both)
            return std::nullopt;
        x = 0;
    } else if (local >= active) {
        if (fillMode != FillMode::forwards && fillMode != FillMode::both)
            return std::nullopt;
        // Where the last pass ends: the end of a whole cycle, or part of the way into one.
        double whole = std::floor(active / cycle);
        // With duration 1 and an active length of 2.5 the animation rests at 0.5. With a length of
        // 3 the remainder is 0, which would jump back to the start, so the end of the cycle is
        // used instead. Under autoreverse that end folds back to 0.
        x = active - whole * cycle;
        if (x < 1e-9 && whole > 0)
            x = cycle;
    } else {
        x = std::fmod(local, cycle);
    }
    if (autoreverses && x > d)
        x = 2 * d - x;
    return std::clamp(x, 0.0, d);
}

double Animation::easedFraction(double iteration) const
{
    double f = iteration / effectiveDuration();
    return timingFunction ? timingFunction->evaluate(f) : std::clamp(f, 0.0, 1.0);
}

// --- Property animations ----------------------------------------------------------------------------

void PropertyAnimation::write(const AnimationValue& value, Layer& presentation) const
{
    // Contents are images and have their own setter; a value of any other type is ignored for this
    // key path.
    if (keyPath == "contents") {
        if (auto* image = std::get_if<std::shared_ptr<Image>>(&value))
            presentation.setContents(*image);
        return;
    }
    AnimationValue v = value;
    // Adds to what the presentation layer holds now, so the result includes animations applied
    // before this one.
    if (additive)
        v = addValues(toAnimationValue(presentation.valueForKeyPath(keyPath)), value);
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (!std::is_same_v<T, std::shared_ptr<Image>>)
                presentation.setValueForKeyPath(keyPath, LayerValue{x});
        },
        v);
}

AnimationValue PropertyAnimation::current(const Layer& model) const
{
    // Reads the model, not the presentation, so a missing end value does not depend on animations
    // already applied.
    if (keyPath == "contents")
        return model.contents();
    return toAnimationValue(model.valueForKeyPath(keyPath));
}

std::shared_ptr<BasicAnimation> BasicAnimation::make(std::string keyPath)
{
    auto a = std::make_shared<BasicAnimation>();
    a->keyPath = std::move(keyPath);
    return a;
}

namespace {
bool has(const AnimationValue& v)
{
    return !std::holds_alternative<std::monostate>(v);
}
} // namespace

// Picks the two ends from whichever values are set; with all three, byValue is ignored. A missing
// end comes from the layer: fromValue alone runs towards the layer's value, toValue alone runs
// away from it. byValue 4 with toValue 10 starts at 6. With none set the layer's value is returned
// as it is.
AnimationValue BasicAnimation::valueAtFraction(double fraction, const AnimationValue& layerValue) const
{
    AnimationValue from, to;
    if (has(fromValue) && has(toValue)) {
        from = fromValue;
        to = toValue;
    } else if (has(fromValue) && has(byValue)) {
        from = fromValue;
        to = addValues(fromValue, byValue);
    } else if (has(byValue) && has(toValue)) {
        from = subtractValues(toValue, byValue);
        to = toValue;
    } else if (has(fromValue)) {
        from = fromValue;
        to = layerValue;
    } else if (has(toValue)) {
        from = layerValue;
        to = toValue;
    } else if (has(byValue)) {
        from = layerValue;
        to = addValues(layerValue, byValue);
    } else {
        return layerValue;
    }
    return interpolate(from, to, fraction);
}

void BasicAnimation::apply(double parentTime, const Layer& model, Layer& presentation) const
{
    auto it = iterationTime(parentTime);
    if (!it)
        return;
    write(valueAtFraction(fractionAt(*it), current(model)), presentation);
}

std::shared_ptr<SpringAnimation> SpringAnimation::make(std::string keyPath)
{
    auto a = std::make_shared<SpringAnimation>();
    a->keyPath = std::move(keyPath);
    return a;
}

// --- Keyframes --------------------------------------------------------------------------------------

std::shared_ptr<KeyframeAnimation> KeyframeAnimation::make(std::string keyPath)
{
    auto a = std::make_shared<KeyframeAnimation>();
    a->keyPath = std::move(keyPath);
    return a;
}

std::vector<double> KeyframeAnimation::effectiveKeyTimes() const
{
    const size_t n = values.size();
    const bool discrete = calculationMode == CalculationMode::discrete;
    // Given key times are used as they stand except in the paced modes, which get even spacing
    // here.
    if (!keyTimes.empty() && calculationMode != CalculationMode::paced &&
        calculationMode != CalculationMode::cubicPaced)
        return keyTimes;
    std::vector<double> times;
    // Discrete values each fill an interval, so n values need n + 1 times: four values give 0,
    // 0.25, 0.5, 0.75 and 1. The other modes put a value on each time, so four values give 0, 1/3,
    // 2/3 and 1.
    if (discrete) {
        for (size_t i = 0; i <= n; ++i)
            times.push_back(n ? double(i) / double(n) : 0);
        return times;
    }
    for (size_t i = 0; i < n; ++i)
        times.push_back(n > 1 ? double(i) / double(n - 1) : 0);
    return times;
}

namespace {

AnimationValue scaled(const AnimationValue& v, double s)
{
    return interpolate(subtractValues(v, v), v, s); // 0 + s * v, for values with components
}

// Hermite interpolation between p1 and p2 with tangents m1, m2 (per unit of u).
AnimationValue hermite(const AnimationValue& p1, const AnimationValue& p2, const AnimationValue& m1,
                       const AnimationValue& m2, double u)
{
    const bool vectorLike = std::holds_alternative<double>(p1) || std::holds_alternative<Point>(p1) ||
                            std::holds_alternative<Size>(p1) || std::holds_alternative<Rect>(p1) ||
                            std::holds_alternative<Color>(p1);
    // Values of other types have no tangent arithmetic here and are left to interpolate.
    if (!vectorLike)
        return interpolate(p1, p2, u);
    double u2 = u * u, u3 = u2 * u;
    // At u = 0 only h00 is 1 and the rest are 0; at u = 1 only h01 is. The curve therefore passes
    // exactly through p1 and p2, and the tangents shape just the part between.
    double h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
    AnimationValue r = scaled(p1, h00);
    r = addValues(r, scaled(m1, h10));
    r = addValues(r, scaled(p2, h01));
    r = addValues(r, scaled(m2, h11));
    return r;
}

} // namespace

AnimationValue KeyframeAnimation::valueAtFraction(double f) const
{
    const size_t n = values.size();
    if (n == 0)
        return {};
    if (n == 1)
        return values[0];
    std::vector<double> times = effectiveKeyTimes();
    if (calculationMode == CalculationMode::discrete) {
        // Value i shows from key time i until key time i + 1.
        size_t shown = 0;
        for (size_t i = 0; i < n && i < times.size(); ++i)
            if (f >= times[i])
                shown = i;
        if (f >= 1 && times.size() > n)
            shown = n - 1;
        return values[shown];
    }
    // Too few key times are padded with 1, so that indexing by value stays in range.
    if (times.size() < n)
        times.resize(n, 1.0);
    if (f <= times[0])
        return values[0];
    if (f >= times[n - 1])
        return values[n - 1];
    // Finds the segment holding f; the bound on i keeps i + 1 a valid index. For times 0, 0.25, 1
    // and f = 0.4, i is 1 and u = 0.15 / 0.75 = 0.2.
    size_t i = 0;
    while (i + 2 < n && f >= times[i + 1])
        ++i;
    double span = times[i + 1] - times[i];
    double u = span > 0 ? (f - times[i]) / span : 1;
    // Eases within the segment; segments beyond the end of the list stay linear.
    if (i < timingFunctions.size())
        u = timingFunctions[i].evaluate(u);
    if (calculationMode != CalculationMode::cubic && calculationMode != CalculationMode::cubicPaced)
        return interpolate(values[i], values[i + 1], u);
    // Catmull-Rom tangents scaled to the segment; the ends start and stop at rest.
    auto tangent = [&](size_t k) -> AnimationValue {
        if (k == 0 || k + 1 >= n)
            return scaled(values[k], 0);
        // The slope between the neighbours is per unit of time; multiplying by span makes it per
        // unit of u, as hermite expects. Values 0, 10, 30 at times 0, 0.5, 1 give the middle one
        // 30 * 0.5 / 1 = 15. Neighbours at the same time get a zero tangent instead of a division
        // by zero.
        double dt = times[k + 1] - times[k - 1];
        if (dt <= 0)
            return scaled(values[k], 0);
        return scaled(subtractValues(values[k + 1], values[k - 1]), span / dt);
    };
    return hermite(values[i], values[i + 1], tangent(i), tangent(i + 1), u);
}

void KeyframeAnimation::apply(double parentTime, const Layer& model, Layer& presentation) const
{
    (void)model;
    auto it = iterationTime(parentTime);
    if (!it)
        return;
    write(valueAtFraction(easedFraction(*it)), presentation);
}

// --- Groups and transitions -------------------------------------------------------------------------

std::shared_ptr<AnimationGroup> AnimationGroup::make()
{
    return std::make_shared<AnimationGroup>();
}

std::shared_ptr<Animation> AnimationGroup::copy() const
{
    // The copy constructor copies only the pointers, so each child is copied too; otherwise both
    // groups would share and change the same children.
    auto g = std::make_shared<AnimationGroup>(*this);
    for (auto& a : g->animations)
        a = a->copy();
    return g;
}

void AnimationGroup::apply(double parentTime, const Layer& model, Layer& presentation) const
{
    auto it = iterationTime(parentTime);
    if (!it)
        return;
    // Easing works on a fraction, so the time is divided by the duration and scaled back. Children
    // take the result as their parent time, which makes their beginTime count from the group's
    // start. They apply in list order, so on a shared key path a later one overwrites an earlier
    // one unless it is additive.
    double local = timingFunction ? timingFunction->evaluate(*it / effectiveDuration()) * effectiveDuration() : *it;
    for (const auto& a : animations)
        a->apply(local, model, presentation);
}

std::shared_ptr<Transition> Transition::make(Type type)
{
    auto t = std::make_shared<Transition>();
    t->type = type;
    return t;
}

void Transition::apply(double parentTime, const Layer& model, Layer& presentation) const
{
    auto it = iterationTime(parentTime);
    if (!it)
        return;
    // Fades in up to the model's own opacity rather than to 1: a layer at 0.8 shows 0.4 at
    // fraction 0.5.
    presentation.setOpacity(model.opacity() * easedFraction(*it));
}

} // namespace kit
