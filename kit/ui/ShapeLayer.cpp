/*
 * Draws a vector path with an optional fill and stroke, and lets its properties be read and set by
 * key. The setters store a value, clamped where it has a range, and call changed(). drawContent
 * fills first and strokes on top; when only part of the outline is wanted, it measures the path
 * with Cairo and expresses the part as a dash. The keyed setter goes through the ordinary setters,
 * so clamping and change notice hold there too.
 */
#include "kit/ui/ShapeLayer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace kit {

std::shared_ptr<ShapeLayer> ShapeLayer::create()
{
    return kit::create<ShapeLayer>();
}

std::shared_ptr<Layer> ShapeLayer::copyForPresentation() const
{
    return std::shared_ptr<Layer>(new ShapeLayer(*this));
}

// A null path is allowed and draws nothing. The path is shared with the caller, not copied.
void ShapeLayer::setPath(std::shared_ptr<const Path> path)
{
    path_ = std::move(path);
    changed();
}

void ShapeLayer::setFillColor(const Color& color)
{
    fillColor_ = color;
    changed();
}

void ShapeLayer::setFillRule(FillRule rule)
{
    fillRule_ = rule;
    changed();
}

void ShapeLayer::setStrokeColor(const Color& color)
{
    strokeColor_ = color;
    changed();
}

void ShapeLayer::setLineWidth(double width)
{
    // A negative width becomes 0, which drawContent treats as no stroke.
    style_.width = std::max(0.0, width);
    changed();
}

void ShapeLayer::setLineCap(LineCap cap)
{
    style_.cap = cap;
    changed();
}

void ShapeLayer::setLineJoin(LineJoin join)
{
    style_.join = join;
    changed();
}

void ShapeLayer::setMiterLimit(double limit)
{
    style_.miterLimit = limit;
    changed();
}

void ShapeLayer::setLineDashPattern(std::vector<double> pattern)
{
    style_.dash = std::move(pattern);
    changed();
}

void ShapeLayer::setLineDashPhase(double phase)
{
    style_.dashPhase = phase;
    changed();
}

// Start and end are clamped to 0 to 1 separately and never swapped; a start at or past the end
// leaves no stroke, while the fill is unaffected.
void ShapeLayer::setStrokeStart(double start)
{
    strokeStart_ = std::clamp(start, 0.0, 1.0);
    changed();
}

void ShapeLayer::setStrokeEnd(double end)
{
    strokeEnd_ = std::clamp(end, 0.0, 1.0);
    changed();
}

namespace {

// The length of the path's outline in points (curves flattened by Cairo).
double pathLength(const Path& path)
{
    // Cairo needs a surface to make a context; one pixel is enough, since the path is only built
    // and measured, never painted.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* c = cairo_create(surface);
    for (const Path::Element& e : path.elements()) {
        switch (e.kind) {
        case Path::Kind::moveTo: cairo_move_to(c, e.points[0].x, e.points[0].y); break;
        case Path::Kind::lineTo: cairo_line_to(c, e.points[0].x, e.points[0].y); break;
        case Path::Kind::cubicTo:
            cairo_curve_to(c, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x, e.points[2].y);
            break;
        case Path::Kind::close: cairo_close_path(c); break;
        }
    }
    // Curves come back as short line segments, so the length of a curve is a close approximation.
    cairo_path_t* flat = cairo_copy_path_flat(c);
    double length = 0, x = 0, y = 0, startX = 0, startY = 0;
    // Each entry is a header followed by its points, and header.length counts both, so it is the
    // step to the next entry; d[1] is the first point.
    for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
        const cairo_path_data_t* d = &flat->data[i];
        switch (d->header.type) {
        case CAIRO_PATH_MOVE_TO:
            x = startX = d[1].point.x;
            y = startY = d[1].point.y;
            break;
        case CAIRO_PATH_LINE_TO:
            length += std::hypot(d[1].point.x - x, d[1].point.y - y);
            x = d[1].point.x;
            y = d[1].point.y;
            break;
        case CAIRO_PATH_CLOSE_PATH:
            // Closing adds the side back to the subpath's start. A closed 10 by 10 square drawn
            // with three lines gives 30, plus 10 here, so 40.
            length += std::hypot(startX - x, startY - y);
            x = startX;
            y = startY;
            break;
        default: break;
        }
    }
    cairo_path_destroy(flat);
    cairo_destroy(c);
    cairo_surface_destroy(surface);
    return length;
}

} // namespace

void ShapeLayer::drawContent(Canvas& canvas) const
{
    if (!path_ || path_->isEmpty())
        return;
    if (!fillColor_.isClear())
        canvas.fillPath(*path_, fillColor_, fillRule_);
    if (strokeColor_.isClear() || style_.width <= 0 || strokeEnd_ <= strokeStart_)
        return;
    // A local copy, so the dash made for a partial stroke leaves the layer's own pattern in style_
    // untouched.
    StrokeStyle style = style_;
    if (strokeStart_ > 0 || strokeEnd_ < 1) {
        // Part of the outline: one dash as long as the part, starting strokeStart along the path.
        double length = pathLength(*path_);
        // A path with no length, such as a lone move, has no part to stroke.
        if (length <= 0)
            return;
        // For a length of 100 with start 0.25 and end 0.75, the dash is 50 on and 101 off with
        // phase -25: the stroke begins 25 along and ends at 75. The gap is longer than the whole
        // path, so the dash can't come round a second time.
        double on = (strokeEnd_ - strokeStart_) * length;
        style.dash = {on, length + 1};
        style.dashPhase = -strokeStart_ * length;
    }
    canvas.strokePath(*path_, strokeColor_, style);
}

namespace {

// Gives null when the value holds another type, which is how setValueForKeyPath tests types.
template <class T> const T* get(const LayerValue& v)
{
    return std::get_if<T>(&v);
}

} // namespace

// Handles the same keys as setValueForKeyPath; other names go to Layer.
LayerValue ShapeLayer::valueForKeyPath(std::string_view key) const
{
    if (key == "path")
        return path_;
    if (key == "fillColor")
        return fillColor_;
    if (key == "strokeColor")
        return strokeColor_;
    if (key == "lineWidth")
        return style_.width;
    if (key == "strokeStart")
        return strokeStart_;
    if (key == "strokeEnd")
        return strokeEnd_;
    if (key == "lineDashPhase")
        return style_.dashPhase;
    if (key == "miterLimit")
        return style_.miterLimit;
    return Layer::valueForKeyPath(key);
}

// A key is taken only with the right type of value; otherwise the call falls through to Layer,
// whose result is returned. A strokeEnd of 1.5 is accepted and stored as 1.
bool ShapeLayer::setValueForKeyPath(std::string_view key, const LayerValue& value)
{
    const double* num = get<double>(value);
    // The test is on the type held, not on the pointer inside, so a null path passes and clears
    // the shape.
    if (key == "path" && get<std::shared_ptr<const Path>>(value))
        return setPath(*get<std::shared_ptr<const Path>>(value)), true;
    if (key == "fillColor" && get<Color>(value))
        return setFillColor(*get<Color>(value)), true;
    if (key == "strokeColor" && get<Color>(value))
        return setStrokeColor(*get<Color>(value)), true;
    if (key == "lineWidth" && num)
        return setLineWidth(*num), true;
    if (key == "strokeStart" && num)
        return setStrokeStart(*num), true;
    if (key == "strokeEnd" && num)
        return setStrokeEnd(*num), true;
    if (key == "lineDashPhase" && num)
        return setLineDashPhase(*num), true;
    if (key == "miterLimit" && num)
        return setMiterLimit(*num), true;
    return Layer::setValueForKeyPath(key, value);
}

} // namespace kit
