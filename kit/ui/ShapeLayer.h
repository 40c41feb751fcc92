#pragma once

#include <memory>
#include <vector>

#include "kit/graphics/Canvas.h"
#include "kit/graphics/Path.h"
#include "kit/ui/Layer.h"

namespace kit {

// A layer that fills and strokes a path (in its own coordinates; the path is not clipped to the
// bounds). Only part of the outline can be stroked: from strokeStart to strokeEnd, fractions of the
// path's length.
class ShapeLayer : public Layer {
public:
    static std::shared_ptr<ShapeLayer> create();

    std::shared_ptr<const Path> path() const { return path_; }
    void setPath(std::shared_ptr<const Path> path);
    void setPath(const Path& path) { setPath(std::make_shared<const Path>(path)); }
    // Black by default; clear for no fill.
    Color fillColor() const { return fillColor_; }
    void setFillColor(const Color& color);
    FillRule fillRule() const { return fillRule_; }
    void setFillRule(FillRule rule);
    // Clear (no stroke) by default.
    Color strokeColor() const { return strokeColor_; }
    void setStrokeColor(const Color& color);
    double lineWidth() const { return style_.width; }
    void setLineWidth(double width);
    LineCap lineCap() const { return style_.cap; }
    void setLineCap(LineCap cap);
    LineJoin lineJoin() const { return style_.join; }
    void setLineJoin(LineJoin join);
    double miterLimit() const { return style_.miterLimit; }
    void setMiterLimit(double limit);
    const std::vector<double>& lineDashPattern() const { return style_.dash; }
    void setLineDashPattern(std::vector<double> pattern);
    double lineDashPhase() const { return style_.dashPhase; }
    void setLineDashPhase(double phase);
    double strokeStart() const { return strokeStart_; }
    void setStrokeStart(double start);
    double strokeEnd() const { return strokeEnd_; }
    void setStrokeEnd(double end);

    // Adds path, fillColor, strokeColor, lineWidth, strokeStart, strokeEnd, lineDashPhase and
    // miterLimit.
    LayerValue valueForKeyPath(std::string_view keyPath) const override;
    bool setValueForKeyPath(std::string_view keyPath, const LayerValue& value) override;

    void drawContent(Canvas& canvas) const override;

protected:
    friend class Creation;
    ShapeLayer() = default;

    ShapeLayer(const ShapeLayer&) = default;
    std::shared_ptr<Layer> copyForPresentation() const override;

private:
    std::shared_ptr<const Path> path_;
    Color fillColor_ = Color::blackColor();
    FillRule fillRule_ = FillRule::nonZero;
    Color strokeColor_ = Color::clearColor();
    StrokeStyle style_;
    double strokeStart_ = 0;
    double strokeEnd_ = 1;
};

} // namespace kit
