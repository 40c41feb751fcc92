/*
 * Paints a colour gradient across a layer's bounds. The setters store a value and call changed();
 * drawContent pairs the stored colours with stops and scales the unit points to the bounds. Key
 * paths reach the two points through the same setters.
 */
#include "kit/ui/GradientLayer.h"

#include <cmath>

#include "kit/graphics/Canvas.h"

namespace kit {

std::shared_ptr<GradientLayer> GradientLayer::create()
{
    return kit::create<GradientLayer>();
}

std::shared_ptr<Layer> GradientLayer::copyForPresentation() const
{
    return std::shared_ptr<Layer>(new GradientLayer(*this));
}

void GradientLayer::setColors(std::vector<Color> colors)
{
    colors_ = std::move(colors);
    changed();
}

void GradientLayer::setLocations(std::vector<double> locations)
{
    locations_ = std::move(locations);
    changed();
}

void GradientLayer::setStartPoint(Point point)
{
    startPoint_ = point;
    changed();
}

void GradientLayer::setEndPoint(Point point)
{
    endPoint_ = point;
    changed();
}

void GradientLayer::setType(Type type)
{
    type_ = type;
    changed();
}

void GradientLayer::drawContent(Canvas& canvas) const
{
    const Rect b = bounds();
    if (colors_.empty() || b.isEmpty())
        return;
    std::vector<GradientStop> stops;
    const size_t n = colors_.size();
    for (size_t i = 0; i < n; ++i) {
        // A missing location falls back to an even spread: three colours with locations {0.2} get
        // 0.2, 0.5 and 1. A single colour takes 0, avoiding a division by zero.
        double location = i < locations_.size() ? locations_[i] : (n == 1 ? 0.0 : double(i) / double(n - 1));
        stops.push_back({location, colors_[i]});
    }
    auto toPoint = [&](Point unit) { return Point{b.x() + unit.x * b.width(), b.y() + unit.y * b.height()}; };
    const Point start = toPoint(startPoint_), end = toPoint(endPoint_);
    const unsigned extend = Canvas::drawsBeforeStart | Canvas::drawsAfterEnd;
    canvas.save();
    // The extend flags paint past both ends, so the clip keeps the colour inside the bounds.
    canvas.clipToRect(b);
    // The radius is measured after scaling, so an oblong layer still gets a circle: in 200 by 100,
    // (0.5, 0.5) to (1, 1) gives about 112.
    if (type_ == Type::radial)
        canvas.drawRadialGradient(stops, start, 0, start, std::hypot(end.x - start.x, end.y - start.y), extend);
    else
        canvas.drawLinearGradient(stops, start, end, extend);
    canvas.restore();
}

LayerValue GradientLayer::valueForKeyPath(std::string_view key) const
{
    if (key == "startPoint")
        return startPoint_;
    if (key == "endPoint")
        return endPoint_;
    return Layer::valueForKeyPath(key);
}

bool GradientLayer::setValueForKeyPath(std::string_view key, const LayerValue& value)
{
    // A value that is not a Point falls through to Layer.
    if (key == "startPoint" && std::holds_alternative<Point>(value))
        return setStartPoint(std::get<Point>(value)), true;
    if (key == "endPoint" && std::holds_alternative<Point>(value))
        return setEndPoint(std::get<Point>(value)), true;
    return Layer::setValueForKeyPath(key, value);
}

} // namespace kit
