#pragma once

#include <optional>
#include <vector>

#include "kit/graphics/Geometry.h"

// A path of lines and curves in points, the platform's bezier path: built once, filled, stroked,
// used as a clip or a shadow outline, tested for containing a point.
namespace kit {

enum class FillRule { nonZero, evenOdd };

// Radii of the four corners of a rounded rectangle.
struct CornerRadii {
    double topLeft = 0, topRight = 0, bottomRight = 0, bottomLeft = 0;

    static constexpr CornerRadii all(double r) { return {r, r, r, r}; }
    bool operator==(const CornerRadii&) const = default;
};

// The platform's rectangle-corner bit set, used to round only some corners.
enum RectCorner : unsigned {
    cornerTopLeft = 1 << 0,
    cornerTopRight = 1 << 1,
    cornerBottomLeft = 1 << 2,
    cornerBottomRight = 1 << 3,
    cornerAll = 0xf,
};

class Path {
public:
    enum class Kind { moveTo, lineTo, cubicTo, close };
    struct Element {
        Kind kind;
        Point points[3]; // lineTo/moveTo use [0]; cubicTo uses [0], [1] (controls) and [2] (end)
    };

    Path() = default;
    static Path rect(const Rect& r);
    static Path roundedRect(const Rect& r, double radius);
    static Path roundedRect(const Rect& r, const CornerRadii& radii);
    static Path roundedRect(const Rect& r, unsigned corners, Size radii);
    static Path ovalInRect(const Rect& r);
    static Path arc(Point center, double radius, double startAngle, double endAngle, bool clockwise);

    void moveTo(Point p);
    void lineTo(Point p);
    void curveTo(Point control1, Point control2, Point end);
    void quadCurveTo(Point control, Point end);
    // An arc of a circle; angles in radians from the positive x axis, clockwise on screen (y down)
    // when `clockwise` is true. A line joins the current point to the arc's start.
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    void addRect(const Rect& r);
    void addRoundedRect(const Rect& r, const CornerRadii& radii);
    void addEllipse(const Rect& r);
    void append(const Path& other);
    void close();

    // The path with every point passed through the transform.
    Path transformed(const AffineTransform& t) const;

    bool isEmpty() const { return elements_.empty(); }
    const std::vector<Element>& elements() const { return elements_; }
    std::optional<Point> currentPoint() const;
    // The box of the lines and curves (control points outside the curves do not count); the null
    // rect for an empty path.
    Rect bounds() const;
    bool contains(Point p, FillRule rule = FillRule::nonZero) const;

    FillRule fillRule = FillRule::nonZero;

    bool operator==(const Path& o) const;

private:
    std::vector<Element> elements_;
    Point start_;
    bool hasCurrent_ = false;
    Point current_;
};

} // namespace kit
