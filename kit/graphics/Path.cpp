/*
 * Builds outlines as a list of move, line, cubic and close elements, and measures, hit-tests,
 * transforms and compares them. The factories and shape adders all end in moveTo, lineTo, curveTo
 * and close, which append to elements_ and keep start_, current_ and hasCurrent_ in step with it.
 * A line or curve added with no current point records a moveTo first, so the list opens with one,
 * and bounds and contains rely on that. Arcs, ellipses, rounded corners and quadratic curves are
 * stored as cubics, which leaves the readers four kinds to handle.
 */
#include "kit/graphics/Path.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// Control-point distance of a cubic that approximates a quarter circle of radius 1.
constexpr double kKappa = 0.5522847498307936;

Point cubicAt(Point p0, Point p1, Point p2, Point p3, double t)
{
    // The four weights add up to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
    double u = 1 - t;
    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

} // namespace

Path Path::rect(const Rect& r)
{
    Path p;
    p.addRect(r);
    return p;
}

Path Path::roundedRect(const Rect& r, double radius)
{
    return roundedRect(r, CornerRadii::all(radius));
}

Path Path::roundedRect(const Rect& r, const CornerRadii& radii)
{
    Path p;
    p.addRoundedRect(r, radii);
    return p;
}

Path Path::roundedRect(const Rect& r, unsigned corners, Size radii)
{
    // Corners are circular here, so the larger of the two radii is used for both axes: 4 by 10
    // rounds with 10.
    double radius = std::max(radii.width, radii.height);
    CornerRadii c;
    c.topLeft = (corners & cornerTopLeft) ? radius : 0;
    c.topRight = (corners & cornerTopRight) ? radius : 0;
    c.bottomLeft = (corners & cornerBottomLeft) ? radius : 0;
    c.bottomRight = (corners & cornerBottomRight) ? radius : 0;
    return roundedRect(r, c);
}

Path Path::ovalInRect(const Rect& r)
{
    Path p;
    p.addEllipse(r);
    return p;
}

Path Path::arc(Point center, double radius, double startAngle, double endAngle, bool clockwise)
{
    Path p;
    p.addArc(center, radius, startAngle, endAngle, clockwise);
    return p;
}

void Path::moveTo(Point p)
{
    elements_.push_back({Kind::moveTo, {p, {}, {}}});
    start_ = current_ = p;
    hasCurrent_ = true;
}

void Path::lineTo(Point p)
{
    if (!hasCurrent_) {
        moveTo(p);
        return;
    }
    elements_.push_back({Kind::lineTo, {p, {}, {}}});
    current_ = p;
}

void Path::curveTo(Point c1, Point c2, Point end)
{
    // The first control point doubles as the starting point when there is none.
    if (!hasCurrent_)
        moveTo(c1);
    elements_.push_back({Kind::cubicTo, {c1, c2, end}});
    current_ = end;
}

void Path::quadCurveTo(Point c, Point end)
{
    if (!hasCurrent_)
        moveTo(c);
    Point p0 = current_;
    // A quadratic is exactly a cubic whose control points lie two thirds of the way from each end
    // to c: from (0, 0) with c at (3, 6), c1 is (2, 4).
    Point c1 = p0 + (c - p0) * (2.0 / 3.0);
    Point c2 = end + (c - end) * (2.0 / 3.0);
    curveTo(c1, c2, end);
}

void Path::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise)
{
    double sweep = endAngle - startAngle;
    constexpr double full = 2 * kPi;
    if (clockwise) {
        // A sweep against the asked direction is wrapped by whole turns: from 3π/2 to 0 it is
        // -3π/2, which becomes π/2. The branch below mirrors this with negative sweeps. More than
        // one turn is cut to a full circle.
        if (sweep < 0)
            sweep = std::fmod(sweep, full) + full;
        if (sweep > full)
            sweep = full;
    } else {
        if (sweep > 0)
            sweep = std::fmod(sweep, full) - full;
        if (sweep < -full)
            sweep = -full;
    }
    Point first{center.x + radius * std::cos(startAngle), center.y + radius * std::sin(startAngle)};
    // An arc added to a path already begun is joined to it by a straight line, which is how a pie
    // slice gets its first edge.
    if (hasCurrent_)
        lineTo(first);
    else
        moveTo(first);
    // One cubic covers at most a quarter turn, where it stays close to the circle; 3π/4 takes two.
    // The small subtraction keeps rounding from adding a segment to exact quarters, and the
    // minimum of one avoids dividing by zero for an empty sweep.
    int segments = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (kPi / 2) - 1e-9)));
    double step = sweep / segments;
    // Control-point distance for a unit circle; a quarter turn gives kKappa. It is negative for a
    // negative step, which turns the control points to the other side.
    double k = 4.0 / 3.0 * std::tan(step / 4);
    double angle = startAngle;
    for (int i = 0; i < segments; ++i) {
        double a0 = angle, a1 = angle + step;
        Point p0{center.x + radius * std::cos(a0), center.y + radius * std::sin(a0)};
        Point p3{center.x + radius * std::cos(a1), center.y + radius * std::sin(a1)};
        Point c1{p0.x - k * radius * std::sin(a0), p0.y + k * radius * std::cos(a0)};
        Point c2{p3.x + k * radius * std::sin(a1), p3.y - k * radius * std::cos(a1)};
        curveTo(c1, c2, p3);
        angle = a1;
    }
}

void Path::addRect(const Rect& rect)
{
    Rect r = rect.standardized();
    moveTo({r.minX(), r.minY()});
    lineTo({r.maxX(), r.minY()});
    lineTo({r.maxX(), r.maxY()});
    lineTo({r.minX(), r.maxY()});
    close();
}

void Path::addRoundedRect(const Rect& rect, const CornerRadii& radii)
{
    Rect r = rect.standardized();
    // No radius may pass half the shorter side, or neighbouring corners would overlap: in a 100 by
    // 40 box a radius of 30 becomes 20.
    double limit = std::min(r.width(), r.height()) / 2;
    auto clampRadius = [&](double v) { return std::clamp(v, 0.0, limit); };
    double tl = clampRadius(radii.topLeft), tr = clampRadius(radii.topRight);
    double br = clampRadius(radii.bottomRight), bl = clampRadius(radii.bottomLeft);
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    moveTo({x0 + tl, y0});
    lineTo({x1 - tr, y0});
    if (tr > 0)
        curveTo({x1 - tr + tr * kKappa, y0}, {x1, y0 + tr - tr * kKappa}, {x1, y0 + tr});
    lineTo({x1, y1 - br});
    if (br > 0)
        curveTo({x1, y1 - br + br * kKappa}, {x1 - br + br * kKappa, y1}, {x1 - br, y1});
    lineTo({x0 + bl, y1});
    if (bl > 0)
        curveTo({x0 + bl - bl * kKappa, y1}, {x0, y1 - bl + bl * kKappa}, {x0, y1 - bl});
    lineTo({x0, y0 + tl});
    if (tl > 0)
        curveTo({x0, y0 + tl - tl * kKappa}, {x0 + tl - tl * kKappa, y0}, {x0 + tl, y0});
    close();
}

void Path::addEllipse(const Rect& rect)
{
    Rect r = rect.standardized();
    double rx = r.width() / 2, ry = r.height() / 2;
    double cx = r.midX(), cy = r.midY();
    double kx = rx * kKappa, ky = ry * kKappa;
    // Runs from the right through the largest y, the same direction as addRect, so an ellipse
    // nested in a rectangle adds to its winding instead of cutting a hole.
    moveTo({cx + rx, cy});
    curveTo({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
    curveTo({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
    curveTo({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
    curveTo({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy});
    close();
}

void Path::append(const Path& other)
{
    // Replaying through the building calls also moves the current point and subpath start to those
    // of the added path. This path keeps its own fillRule.
    for (const Element& e : other.elements_) {
        switch (e.kind) {
        case Kind::moveTo: moveTo(e.points[0]); break;
        case Kind::lineTo: lineTo(e.points[0]); break;
        case Kind::cubicTo: curveTo(e.points[0], e.points[1], e.points[2]); break;
        case Kind::close: close(); break;
        }
    }
}

void Path::close()
{
    if (!hasCurrent_)
        return;
    elements_.push_back({Kind::close, {}});
    // The current point returns to the subpath's start and stays valid, so a following lineTo
    // draws from there.
    current_ = start_;
}

// Mapping only the stored points is enough, since an affine map of a cubic is the cubic of the
// mapped control points.
Path Path::transformed(const AffineTransform& t) const
{
    Path p;
    p.fillRule = fillRule;
    for (const Element& e : elements_) {
        switch (e.kind) {
        case Kind::moveTo: p.moveTo(t.apply(e.points[0])); break;
        case Kind::lineTo: p.lineTo(t.apply(e.points[0])); break;
        case Kind::cubicTo: p.curveTo(t.apply(e.points[0]), t.apply(e.points[1]), t.apply(e.points[2])); break;
        case Kind::close: p.close(); break;
        }
    }
    return p;
}

std::optional<Point> Path::currentPoint() const
{
    if (!hasCurrent_)
        return std::nullopt;
    return current_;
}

namespace {

// Where a cubic's coordinate (p0..p3 on one axis) turns: the roots in (0, 1) of its derivative.
std::vector<double> cubicExtremes(double p0, double p1, double p2, double p3)
{
    // Coefficients of the derivative divided by 3, which leaves its roots unchanged. For 0, 1, 1,
    // 0 they are a = 0, b = -2, c = 1: the linear case, with its root at 0.5, where the curve
    // reaches 0.75 and not 1.
    double a = -p0 + 3 * p1 - 3 * p2 + p3;
    double b = 2 * (p0 - 2 * p1 + p2);
    double c = p1 - p0;
    std::vector<double> roots;
    if (std::fabs(a) < 1e-12) {
        if (std::fabs(b) > 1e-12)
            roots.push_back(-c / b);
    } else {
        double d = b * b - 4 * a * c;
        if (d >= 0) {
            double q = std::sqrt(d);
            roots.push_back((-b + q) / (2 * a));
            roots.push_back((-b - q) / (2 * a));
        }
    }
    // The ends are left out because bounds adds them itself; the negated test also drops NaN.
    std::erase_if(roots, [](double t) { return !(t > 0 && t < 1); });
    return roots;
}

} // namespace

// The box of the curves themselves (not of their control points), as the platform's path bounds.
Rect Path::bounds() const
{
    if (elements_.empty())
        return Rect::null();
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    auto add = [&](Point p) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    };
    Point current, start;
    for (const Element& e : elements_) {
        switch (e.kind) {
        case Kind::moveTo:
            // Counted even when nothing is drawn from it, so a lone moveTo gives a box of zero
            // size at that point.
            add(e.points[0]);
            current = start = e.points[0];
            break;
        case Kind::lineTo:
            add(e.points[0]);
            current = e.points[0];
            break;
        case Kind::cubicTo: {
            const Point& c1 = e.points[0];
            const Point& c2 = e.points[1];
            const Point& end = e.points[2];
            add(end);
            for (double t : cubicExtremes(current.x, c1.x, c2.x, end.x))
                add(cubicAt(current, c1, c2, end, t));
            for (double t : cubicExtremes(current.y, c1.y, c2.y, end.y))
                add(cubicAt(current, c1, c2, end, t));
            current = end;
            break;
        }
        case Kind::close: current = start; break;
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Decides by the rule passed in, not by the path's own fillRule.
bool Path::contains(Point p, FillRule rule) const
{
    // Flatten to polygons and count crossings of a ray to the right of the point.
    int winding = 0;
    int crossings = 0;
    Point start, current;
    auto edge = [&](Point a, Point b) {
        // Skips edges that don't cross the ray's height, horizontal ones included, so the division
        // below is never by zero. Counting equality on one side only makes a shared vertex count
        // once: at height 5, the edge from 0 to 5 is skipped and the one from 5 to 10 counts.
        if ((a.y <= p.y) == (b.y <= p.y))
            return;
        double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
        if (x > p.x) {
            ++crossings;
            winding += b.y > a.y ? 1 : -1;
        }
    };
    bool open = false;
    for (const Element& e : elements_) {
        switch (e.kind) {
        case Kind::moveTo:
            // Filling needs closed outlines, so a subpath still open when the next begins gets its
            // missing edge here, and the last one after the loop.
            if (open)
                edge(current, start);
            start = current = e.points[0];
            open = true;
            break;
        case Kind::lineTo:
            edge(current, e.points[0]);
            current = e.points[0];
            break;
        case Kind::cubicTo: {
            // Sixteen chords stand in for the curve, so a point between a chord and the curve may
            // be judged differently from the exact outline.
            constexpr int steps = 16;
            Point previous = current;
            for (int i = 1; i <= steps; ++i) {
                Point q = cubicAt(current, e.points[0], e.points[1], e.points[2], double(i) / steps);
                edge(previous, q);
                previous = q;
            }
            current = e.points[2];
            break;
        }
        case Kind::close:
            edge(current, start);
            current = start;
            open = false;
            break;
        }
    }
    if (open)
        edge(current, start);
    // Inside two nested squares drawn the same way, crossings and winding are both 2: outside by
    // evenOdd, inside by winding.
    return rule == FillRule::evenOdd ? (crossings % 2) == 1 : winding != 0;
}

bool Path::operator==(const Path& o) const
{
    if (elements_.size() != o.elements_.size() || fillRule != o.fillRule)
        return false;
    for (size_t i = 0; i < elements_.size(); ++i) {
        const Element& a = elements_[i];
        const Element& b = o.elements_[i];
        // All three points can be compared for every kind, because the building calls leave unused
        // ones at their default value.
        if (a.kind != b.kind || !(a.points[0] == b.points[0]) || !(a.points[1] == b.points[1]) ||
            !(a.points[2] == b.points[2]))
            return false;
    }
    return true;
}

} // namespace kit
