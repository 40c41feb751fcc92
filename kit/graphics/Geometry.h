#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

// Geometry in points: the platform's point, size and rectangle with its helpers, edge insets, the
// 2-D affine transform and the subset of the 3-D transform that layers use.
//
// Rectangles follow the platform's rules: the helpers work on the standardised rectangle (negative
// width or height flipped), an empty intersection is the null rectangle, and the null rectangle is
// ignored by union.
namespace kit {

struct Point {
    double x = 0;
    double y = 0;

    constexpr Point() = default;
    constexpr Point(double x_, double y_) : x(x_), y(y_) {}

    bool operator==(const Point&) const = default;
    constexpr Point operator+(Point o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(Point o) const { return {x - o.x, y - o.y}; }
    constexpr Point operator*(double s) const { return {x * s, y * s}; }

    static constexpr Point zero() { return {}; }
};

struct Size {
    double width = 0;
    double height = 0;

    constexpr Size() = default;
    constexpr Size(double w, double h) : width(w), height(h) {}

    bool operator==(const Size&) const = default;
    constexpr Size operator*(double s) const { return {width * s, height * s}; }

    static constexpr Size zero() { return {}; }
    constexpr bool isEmpty() const { return width <= 0 || height <= 0; }
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    constexpr EdgeInsets() = default;
    constexpr EdgeInsets(double t, double l, double b, double r) : top(t), left(l), bottom(b), right(r) {}

    bool operator==(const EdgeInsets&) const = default;
    static constexpr EdgeInsets zero() { return {}; }
    constexpr double horizontal() const { return left + right; }
    constexpr double vertical() const { return top + bottom; }
};

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    constexpr Rect(double x, double y, double w, double h) : origin(x, y), size(w, h) {}

    bool operator==(const Rect&) const = default;

    static constexpr Rect zero() { return {}; }
    // The platform's null rectangle: what an empty intersection gives.
    static constexpr Rect null()
    {
        constexpr double inf = std::numeric_limits<double>::infinity();
        return {inf, inf, 0, 0};
    }
    static constexpr Rect infinite()
    {
        constexpr double big = std::numeric_limits<double>::max() / 2;
        return {-big / 2, -big / 2, big, big};
    }

    // Shorthands for the fields, as the app often reads them.
    constexpr double x() const { return origin.x; }
    constexpr double y() const { return origin.y; }
    constexpr double width() const { return size.width; }
    constexpr double height() const { return size.height; }

    // With negative width or height flipped to positive.
    constexpr Rect standardized() const
    {
        Rect r = *this;
        if (r.size.width < 0) {
            r.origin.x += r.size.width;
            r.size.width = -r.size.width;
        }
        if (r.size.height < 0) {
            r.origin.y += r.size.height;
            r.size.height = -r.size.height;
        }
        return r;
    }

    constexpr double minX() const { return std::min(origin.x, origin.x + size.width); }
    constexpr double maxX() const { return std::max(origin.x, origin.x + size.width); }
    constexpr double midX() const { return origin.x + size.width / 2; }
    constexpr double minY() const { return std::min(origin.y, origin.y + size.height); }
    constexpr double maxY() const { return std::max(origin.y, origin.y + size.height); }
    constexpr double midY() const { return origin.y + size.height / 2; }
    constexpr Point center() const { return {midX(), midY()}; }

    bool isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }
    bool isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }

    // Moves each edge inwards by dx (left and right) and dy (top and bottom). A result with negative
    // width or height is the null rectangle.
    Rect insetBy(double dx, double dy) const
    {
        if (isNull())
            return *this;
        Rect r = standardized();
        r.origin.x += dx;
        r.origin.y += dy;
        r.size.width -= 2 * dx;
        r.size.height -= 2 * dy;
        if (r.size.width < 0 || r.size.height < 0)
            return null();
        return r;
    }

    Rect offsetBy(double dx, double dy) const
    {
        if (isNull())
            return *this;
        Rect r = standardized();
        r.origin.x += dx;
        r.origin.y += dy;
        return r;
    }

    // Insets by edge insets (the platform's UIEdgeInsetsInsetRect); this may give a negative size,
    // as there.
    constexpr Rect inset(const EdgeInsets& e) const
    {
        return {origin.x + e.left, origin.y + e.top, size.width - e.left - e.right, size.height - e.top - e.bottom};
    }

    Rect unionWith(const Rect& other) const
    {
        if (isNull())
            return other.standardized();
        if (other.isNull())
            return standardized();
        double x0 = std::min(minX(), other.minX());
        double y0 = std::min(minY(), other.minY());
        double x1 = std::max(maxX(), other.maxX());
        double y1 = std::max(maxY(), other.maxY());
        return {x0, y0, x1 - x0, y1 - y0};
    }

    // The overlap; rectangles that do not overlap give the null rectangle. Rectangles that only
    // touch give a zero-size rectangle on the shared edge, as on the platform.
    Rect intersection(const Rect& other) const
    {
        if (isNull() || other.isNull())
            return null();
        double x0 = std::max(minX(), other.minX());
        double y0 = std::max(minY(), other.minY());
        double x1 = std::min(maxX(), other.maxX());
        double y1 = std::min(maxY(), other.maxY());
        if (x1 < x0 || y1 < y0)
            return null();
        return {x0, y0, x1 - x0, y1 - y0};
    }

    bool intersects(const Rect& other) const
    {
        Rect r = intersection(other);
        return !r.isNull() && !r.isEmpty();
    }

    // Half-open: the minimum edges are inside, the maximum edges outside.
    bool contains(Point p) const
    {
        if (isNull())
            return false;
        return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }
    bool contains(const Rect& other) const
    {
        if (isNull() || other.isNull())
            return false;
        return unionWith(other) == standardized();
    }

    // The smallest rectangle with integral origin and size that contains this one.
    Rect integral() const
    {
        if (isNull())
            return *this;
        Rect r = standardized();
        double x0 = std::floor(r.minX()), y0 = std::floor(r.minY());
        double x1 = std::ceil(r.maxX()), y1 = std::ceil(r.maxY());
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

// A rectangle of `inner` size centred in `outer`, used by content placement helpers.
inline Rect centeredRect(Size inner, const Rect& outer)
{
    return {outer.midX() - inner.width / 2, outer.midY() - inner.height / 2, inner.width, inner.height};
}

// --- Affine transform ----------------------------------------------------------------------------
// Row-vector convention as on the platform: x' = a*x + c*y + tx, y' = b*x + d*y + ty. concat(t1, t2)
// applies t1 first, then t2.
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    bool operator==(const AffineTransform&) const = default;

    static constexpr AffineTransform identity() { return {}; }
    static constexpr AffineTransform makeScale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static constexpr AffineTransform makeTranslation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    static AffineTransform makeRotation(double angle)
    {
        double s = std::sin(angle), co = std::cos(angle);
        return {co, s, -s, co, 0, 0};
    }

    bool isIdentity() const { return *this == identity(); }

    // this first, then `t`.
    constexpr AffineTransform concat(const AffineTransform& t) const
    {
        return {a * t.a + b * t.c, a * t.b + b * t.d,          c * t.a + d * t.c,
                c * t.b + d * t.d, tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
    }
    // The platform's CGAffineTransformScale/Rotate/Translate: the new operation is applied before
    // this transform.
    constexpr AffineTransform scaled(double sx, double sy) const { return makeScale(sx, sy).concat(*this); }
    constexpr AffineTransform translated(double dx, double dy) const { return makeTranslation(dx, dy).concat(*this); }
    AffineTransform rotated(double angle) const { return makeRotation(angle).concat(*this); }

    constexpr double determinant() const { return a * d - b * c; }
    // A singular transform is returned unchanged, as on the platform.
    AffineTransform inverted() const
    {
        double det = determinant();
        if (det == 0 || !std::isfinite(det))
            return *this;
        AffineTransform r;
        r.a = d / det;
        r.b = -b / det;
        r.c = -c / det;
        r.d = a / det;
        r.tx = (c * ty - d * tx) / det;
        r.ty = (b * tx - a * ty) / det;
        return r;
    }

    constexpr Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Sizes take no translation.
    constexpr Size apply(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
    // The bounding box of the transformed rectangle.
    Rect apply(const Rect& r) const
    {
        if (r.isNull())
            return r;
        Rect s = r.standardized();
        Point p[4] = {apply(Point{s.minX(), s.minY()}), apply(Point{s.maxX(), s.minY()}),
                      apply(Point{s.minX(), s.maxY()}), apply(Point{s.maxX(), s.maxY()})};
        double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (const Point& q : p) {
            x0 = std::min(x0, q.x);
            x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y);
            y1 = std::max(y1, q.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

// --- 3-D transform (the subset layers use) ---------------------------------------------------------
// Row-vector 4x4 matrix as on the platform: m41, m42, m43 hold the translation.
struct Transform3D {
    double m11 = 1, m12 = 0, m13 = 0, m14 = 0;
    double m21 = 0, m22 = 1, m23 = 0, m24 = 0;
    double m31 = 0, m32 = 0, m33 = 1, m34 = 0;
    double m41 = 0, m42 = 0, m43 = 0, m44 = 1;

    bool operator==(const Transform3D&) const = default;

    static constexpr Transform3D identity() { return {}; }
    static constexpr Transform3D makeScale(double sx, double sy, double sz)
    {
        Transform3D t;
        t.m11 = sx;
        t.m22 = sy;
        t.m33 = sz;
        return t;
    }
    static constexpr Transform3D makeTranslation(double tx, double ty, double tz)
    {
        Transform3D t;
        t.m41 = tx;
        t.m42 = ty;
        t.m43 = tz;
        return t;
    }
    // Rotation about the axis (x, y, z); only the z axis (0, 0, 1) and its negation are supported
    // exactly, which is what layers use. Other axes are treated as z.
    static Transform3D makeRotation(double angle, double x = 0, double y = 0, double z = 1)
    {
        (void)x;
        (void)y;
        double sign = z < 0 ? -1 : 1;
        double s = std::sin(angle * sign), co = std::cos(angle * sign);
        Transform3D t;
        t.m11 = co;
        t.m12 = s;
        t.m21 = -s;
        t.m22 = co;
        return t;
    }
    static constexpr Transform3D fromAffine(const AffineTransform& a)
    {
        Transform3D t;
        t.m11 = a.a;
        t.m12 = a.b;
        t.m21 = a.c;
        t.m22 = a.d;
        t.m41 = a.tx;
        t.m42 = a.ty;
        return t;
    }

    bool isIdentity() const { return *this == identity(); }
    constexpr bool isAffine() const
    {
        return m13 == 0 && m14 == 0 && m23 == 0 && m24 == 0 && m31 == 0 && m32 == 0 && m33 == 1 && m34 == 0 &&
               m43 == 0 && m44 == 1;
    }
    // The 2-D part (z and perspective dropped).
    constexpr AffineTransform affine() const { return {m11, m12, m21, m22, m41, m42}; }

    // this first, then `o`.
    constexpr Transform3D concat(const Transform3D& o) const
    {
        const double A[4][4] = {{m11, m12, m13, m14}, {m21, m22, m23, m24}, {m31, m32, m33, m34}, {m41, m42, m43, m44}};
        const double B[4][4] = {{o.m11, o.m12, o.m13, o.m14},
                                {o.m21, o.m22, o.m23, o.m24},
                                {o.m31, o.m32, o.m33, o.m34},
                                {o.m41, o.m42, o.m43, o.m44}};
        double C[4][4] = {};
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                for (int k = 0; k < 4; ++k)
                    C[i][j] += A[i][k] * B[k][j];
        Transform3D r;
        r.m11 = C[0][0], r.m12 = C[0][1], r.m13 = C[0][2], r.m14 = C[0][3];
        r.m21 = C[1][0], r.m22 = C[1][1], r.m23 = C[1][2], r.m24 = C[1][3];
        r.m31 = C[2][0], r.m32 = C[2][1], r.m33 = C[2][2], r.m34 = C[2][3];
        r.m41 = C[3][0], r.m42 = C[3][1], r.m43 = C[3][2], r.m44 = C[3][3];
        return r;
    }
    // The platform's CATransform3DScale/Rotate/Translate: the new operation is applied first.
    constexpr Transform3D scaled(double sx, double sy, double sz) const { return makeScale(sx, sy, sz).concat(*this); }
    constexpr Transform3D translated(double tx, double ty, double tz) const
    {
        return makeTranslation(tx, ty, tz).concat(*this);
    }
    Transform3D rotated(double angle, double x = 0, double y = 0, double z = 1) const
    {
        return makeRotation(angle, x, y, z).concat(*this);
    }
};

inline constexpr double kPi = 3.14159265358979323846;

} // namespace kit
