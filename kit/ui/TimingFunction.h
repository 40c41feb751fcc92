#pragma once

#include <string_view>

#include "kit/graphics/Geometry.h"

namespace kit {

// The seconds that layer animations count in: the clock's monotonic time, so it moves with the
// virtual clock in tests.
double currentMediaTime();

// Maps an animation's progress (0..1 of its duration) to the fraction of the way between its values,
// as a cubic Bézier curve from (0, 0) to (1, 1) through two control points.
class TimingFunction final {
public:
    enum class Name { linear, easeIn, easeOut, easeInEaseOut, defaultCurve };

    constexpr TimingFunction() = default; // linear
    constexpr TimingFunction(double c1x, double c1y, double c2x, double c2y)
        : c1x_(c1x), c1y_(c1y), c2x_(c2x), c2y_(c2y)
    {}
    static TimingFunction named(Name name);
    static TimingFunction linear() { return named(Name::linear); }
    static TimingFunction easeIn() { return named(Name::easeIn); }
    static TimingFunction easeOut() { return named(Name::easeOut); }
    static TimingFunction easeInEaseOut() { return named(Name::easeInEaseOut); }
    // The curve of implicit and default view animations.
    static TimingFunction defaultCurve() { return named(Name::defaultCurve); }

    // Control point 1 or 2 (index 0 and 3 are the fixed end points).
    Point controlPoint(int index) const;

    // The curve's y for the given x (both 0..1; x is clamped). Solved to within 1e-7.
    double evaluate(double x) const;

    bool operator==(const TimingFunction&) const = default;

private:
    double c1x_ = 0, c1y_ = 0, c2x_ = 1, c2y_ = 1;
};

// A damped harmonic oscillator that moves from 0 to 1: the spring of layer and view animations.
struct SpringCurve {
    double mass = 1;
    double stiffness = 100;
    double damping = 10;
    double initialVelocity = 0; // in units of the whole distance per second

    // Position (0 at rest start, 1 at the target) after `t` seconds.
    double position(double t) const;
    double velocity(double t) const;
    // The time after which the motion stays within 0.1 % of the distance of the target and
    // barely moves.
    double settlingDuration() const;

    // The spring of view animations given by a damping ratio (1 = no overshoot) over a duration:
    // stiffness is chosen so the motion settles in about `duration` seconds.
    static SpringCurve withDampingRatio(double ratio, double duration, double initialVelocity);
};

} // namespace kit
