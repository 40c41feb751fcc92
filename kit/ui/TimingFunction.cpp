/*
 * Turns elapsed time into animation progress in two ways: a cubic Bézier easing curve solved
 * numerically, and a damped spring evaluated in closed form. evaluate() first searches for the
 * curve parameter whose x matches the input, then reads y at that parameter. The spring's velocity
 * and settling time are both found by sampling position(). The curve and spring methods keep no
 * state between calls.
 */
#include "kit/ui/TimingFunction.h"

#include <algorithm>
#include <cmath>

#include "kit/base/Clock.h"

namespace kit {

double currentMediaTime()
{
    return Clock::monotonic();
}

TimingFunction TimingFunction::named(Name name)
{
    switch (name) {
    case Name::linear: return {0, 0, 1, 1};
    case Name::easeIn: return {0.42, 0, 1, 1};
    case Name::easeOut: return {0, 0, 0.58, 1};
    case Name::easeInEaseOut: return {0.42, 0, 0.58, 1};
    case Name::defaultCurve: return {0.25, 0.1, 0.25, 1};
    }
    return {};
}

Point TimingFunction::controlPoint(int index) const
{
    switch (index) {
    case 1: return {c1x_, c1y_};
    case 2: return {c2x_, c2y_};
    case 3: return {1, 1};
    default: return {0, 0};
    }
}

namespace {

// One coordinate of the Bézier curve with end points 0 and 1 and control values p1, p2.
double bezier(double p1, double p2, double s)
{
    double u = 1 - s;
    return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
}

double bezierSlope(double p1, double p2, double s)
{
    double u = 1 - s;
    return 3 * u * u * p1 + 6 * u * s * (p2 - p1) + 3 * s * s * (1 - p2);
}

} // namespace

double TimingFunction::evaluate(double x) const
{
    x = std::clamp(x, 0.0, 1.0);
    // With both control points on the diagonal, x and y are the same polynomial in s, so y equals
    // x and no solving is needed.
    if (c1x_ == c1y_ && c2x_ == c2y_)
        return x; // a straight line
    // Newton's method on the curve parameter, falling back to bisection where the slope is flat.
    double s = x;
    for (int i = 0; i < 8; ++i) {
        double err = bezier(c1x_, c2x_, s) - x;
        if (std::fabs(err) < 1e-7)
            return bezier(c1y_, c2y_, s);
        double slope = bezierSlope(c1x_, c2x_, s);
        // Dividing by a nearly zero slope would throw s far outside the curve, so bisection takes
        // over.
        if (std::fabs(slope) < 1e-6)
            break;
        s -= err / slope;
    }
    // Halving needs x to rise steadily with s, which holds while both control x values lie in
    // 0..1.
    double lo = 0, hi = 1;
    s = x;
    for (int i = 0; i < 60; ++i) {
        double v = bezier(c1x_, c2x_, s);
        if (std::fabs(v - x) < 1e-7)
            break;
        if (v < x)
            lo = s;
        else
            hi = s;
        s = (lo + hi) / 2;
    }
    return bezier(c1y_, c2y_, s);
}

double SpringCurve::position(double t) const
{
    if (t <= 0)
        return 0;
    // A mass or stiffness that is not positive counts as 1, which keeps the roots and divisions
    // below defined.
    double m = mass > 0 ? mass : 1;
    double k = stiffness > 0 ? stiffness : 1;
    double w0 = std::sqrt(k / m);
    // With the default mass 1, stiffness 100 and damping 10, w0 is 10 and zeta is 10 / 20 = 0.5,
    // so the spring overshoots.
    double zeta = damping / (2 * std::sqrt(k * m));
    // Displacement from the target: x(0) = -1, x'(0) = v0.
    double x0 = -1, v0 = initialVelocity;
    double x;
    if (zeta < 1) {
        double wd = w0 * std::sqrt(1 - zeta * zeta);
        double a = x0, b = (v0 + zeta * w0 * x0) / wd;
        x = std::exp(-zeta * w0 * t) * (a * std::cos(wd * t) + b * std::sin(wd * t));
    } else if (zeta == 1) {
        x = std::exp(-w0 * t) * (x0 + (v0 + w0 * x0) * t);
    } else {
        double r = w0 * std::sqrt(zeta * zeta - 1);
        double r1 = -zeta * w0 + r, r2 = -zeta * w0 - r;
        // c1 and c2 solve c1 + c2 = x0 and r1*c1 + r2*c2 = v0.
        double c2 = (v0 - r1 * x0) / (r2 - r1);
        double c1 = x0 - c2;
        x = c1 * std::exp(r1 * t) + c2 * std::exp(r2 * t);
    }
    return 1 + x;
}

double SpringCurve::velocity(double t) const
{
    constexpr double h = 1e-5;
    // A central difference; within h of the start the lower sample stops at 0, so the span shrinks
    // to h + t.
    return (position(t + h) - position(std::max(0.0, t - h))) / (t > h ? 2 * h : h + t);
}

double SpringCurve::settlingDuration() const
{
    // Steps through the motion and keeps the last moment it was still outside the band.
    constexpr double step = 1.0 / 240;
    double last = 0;
    // An overshooting spring crosses the band many times, so the search ends only after a quiet
    // second, or at 60 seconds.
    for (double t = 0; t < 60; t += step) {
        if (std::fabs(position(t) - 1) > 0.001 || std::fabs(velocity(t)) > 0.01)
            last = t;
        else if (t - last > 1.0)
            break;
    }
    return last + step;
}

SpringCurve SpringCurve::withDampingRatio(double ratio, double duration, double initialVelocity)
{
    SpringCurve c;
    // The ratio is a divisor below and must not be zero; above 1 the motion no longer follows this
    // envelope.
    ratio = std::clamp(ratio, 0.01, 1.0);
    duration = std::max(duration, 0.01);
    // The envelope exp(-zeta*w0*t) falls to 0.1 % at t = ln(1000)/(zeta*w0); make that the duration.
    double w0 = std::log(1000.0) / (ratio * duration);
    c.mass = 1;
    c.stiffness = w0 * w0;
    c.damping = 2 * ratio * w0;
    c.initialVelocity = initialVelocity;
    return c;
}

} // namespace kit
