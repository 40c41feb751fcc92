/*
 * Converts, blends, adds and subtracts the values that animations move between. Blending and
 * combining first compare the kinds of the two operands, then work component by component.
 * Transforms take a detour: blending splits both matrices into scale, rotation and translation,
 * mixes these parts and builds a matrix again, while subtraction splits only the value to remove.
 * Addition and subtraction share one routine that takes a sign of 1 or -1.
 */
#include <cmath>

#include "kit/ui/Animation.h"

namespace kit {

namespace {

struct Decomposed {
    double sx = 1, sy = 1, sz = 1, rotation = 0, tx = 0, ty = 0, tz = 0;
};

// Splits the transforms layers use (scale, rotation about z, translation) into their parts.
Decomposed decompose(const Transform3D& t)
{
    Decomposed d;
    d.sx = std::hypot(t.m11, t.m12);
    d.rotation = std::atan2(t.m12, t.m11);
    double det = t.m11 * t.m22 - t.m12 * t.m21;
    // sx is a length and so never negative; a mirror shows up here through the determinant's sign.
    // A scale of (-1, 1) gives sx 1, rotation pi and sy -1, which compose() turns back into the
    // same matrix. With sx 0 the second row's length is used, as there is nothing to divide by.
    d.sy = d.sx != 0 ? det / d.sx : std::hypot(t.m21, t.m22);
    d.sz = t.m33;
    d.tx = t.m41;
    d.ty = t.m42;
    d.tz = t.m43;
    return d;
}

// Translation comes last so that scale and rotation leave it alone, matching decompose(), which
// reads it straight from m41 to m43.
Transform3D compose(const Decomposed& d)
{
    return Transform3D::makeScale(d.sx, d.sy, d.sz)
        .concat(Transform3D::makeRotation(d.rotation))
        .concat(Transform3D::makeTranslation(d.tx, d.ty, d.tz));
}

double lerp(double a, double b, double t)
{
    return a + (b - a) * t;
}

} // namespace

AnimationValue toAnimationValue(const LayerValue& value)
{
    return std::visit([](const auto& v) -> AnimationValue { return v; }, value);
}

AnimationValue interpolate(const AnimationValue& a, const AnimationValue& b, double t)
{
    // Past this check both operands hold the same kind; without it the std::get calls below could
    // throw.
    if (a.index() != b.index())
        return t < 0.5 ? a : b;
    if (auto* x = std::get_if<double>(&a))
        return lerp(*x, std::get<double>(b), t);
    if (auto* p = std::get_if<Point>(&a)) {
        auto q = std::get<Point>(b);
        return Point{lerp(p->x, q.x, t), lerp(p->y, q.y, t)};
    }
    if (auto* s = std::get_if<Size>(&a)) {
        auto q = std::get<Size>(b);
        return Size{lerp(s->width, q.width, t), lerp(s->height, q.height, t)};
    }
    if (auto* r = std::get_if<Rect>(&a)) {
        auto q = std::get<Rect>(b);
        return Rect{lerp(r->x(), q.x(), t), lerp(r->y(), q.y(), t), lerp(r->width(), q.width(), t),
                    lerp(r->height(), q.height(), t)};
    }
    if (auto* c = std::get_if<Color>(&a)) {
        auto q = std::get<Color>(b);
        return Color::fromRGBA(lerp(c->red, q.red, t), lerp(c->green, q.green, t), lerp(c->blue, q.blue, t),
                               lerp(c->alpha, q.alpha, t));
    }
    if (auto* m = std::get_if<Transform3D>(&a)) {
        // Mixing parts keeps a turn rigid: halfway from 0 to 90 degrees is 45 degrees at scale 1,
        // where mixing matrix entries would shrink it to about 0.71.
        Decomposed p = decompose(*m), q = decompose(std::get<Transform3D>(b));
        Decomposed r;
        r.sx = lerp(p.sx, q.sx, t);
        r.sy = lerp(p.sy, q.sy, t);
        r.sz = lerp(p.sz, q.sz, t);
        r.rotation = lerp(p.rotation, q.rotation, t);
        r.tx = lerp(p.tx, q.tx, t);
        r.ty = lerp(p.ty, q.ty, t);
        r.tz = lerp(p.tz, q.tz, t);
        return compose(r);
    }
    return t < 0.5 ? a : b;
}

namespace {

AnimationValue combine(const AnimationValue& a, const AnimationValue& b, double sign)
{
    // Operands of different kinds cannot be combined, so a comes back unchanged for either sign.
    if (a.index() != b.index())
        return a;
    if (auto* x = std::get_if<double>(&a))
        return *x + sign * std::get<double>(b);
    if (auto* p = std::get_if<Point>(&a)) {
        auto q = std::get<Point>(b);
        return Point{p->x + sign * q.x, p->y + sign * q.y};
    }
    if (auto* s = std::get_if<Size>(&a)) {
        auto q = std::get<Size>(b);
        return Size{s->width + sign * q.width, s->height + sign * q.height};
    }
    if (auto* r = std::get_if<Rect>(&a)) {
        auto q = std::get<Rect>(b);
        return Rect{r->x() + sign * q.x(), r->y() + sign * q.y(), r->width() + sign * q.width(),
                    r->height() + sign * q.height()};
    }
    if (auto* c = std::get_if<Color>(&a)) {
        auto q = std::get<Color>(b);
        return Color::fromRGBA(c->red + sign * q.red, c->green + sign * q.green, c->blue + sign * q.blue,
                               c->alpha + sign * q.alpha);
    }
    if (auto* m = std::get_if<Transform3D>(&a)) {
        auto q = std::get<Transform3D>(b);
        if (sign > 0)
            return m->concat(q);
        Decomposed d = decompose(q);
        // A zero scale has no reciprocal and counts as 1 here.
        Decomposed inv{
            1 / (d.sx != 0 ? d.sx : 1), 1 / (d.sy != 0 ? d.sy : 1), 1 / (d.sz != 0 ? d.sz : 1), -d.rotation, 0, 0, 0};
        return m->concat(Transform3D::makeTranslation(-d.tx, -d.ty, -d.tz)).concat(compose(inv));
    }
    // Paths and images have no sum: adding yields b, subtracting leaves a.
    return sign > 0 ? b : a;
}

} // namespace

AnimationValue addValues(const AnimationValue& a, const AnimationValue& b)
{
    return combine(a, b, 1);
}
AnimationValue subtractValues(const AnimationValue& a, const AnimationValue& b)
{
    return combine(a, b, -1);
}

} // namespace kit
