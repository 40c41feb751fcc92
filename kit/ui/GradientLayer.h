#pragma once

#include <memory>
#include <vector>

#include "kit/ui/Layer.h"

namespace kit {

// A layer that fills its bounds with a colour gradient. Points are in unit coordinates of the
// bounds: (0.5, 0) to (0.5, 1) runs top to bottom. Beyond the ends the end colours continue.
class GradientLayer : public Layer {
public:
    enum class Type { axial, radial };

    static std::shared_ptr<GradientLayer> create();

    const std::vector<Color>& colors() const { return colors_; }
    void setColors(std::vector<Color> colors);
    // Stops from 0 to 1, one per colour; empty spreads the colours evenly.
    const std::vector<double>& locations() const { return locations_; }
    void setLocations(std::vector<double> locations);
    Point startPoint() const { return startPoint_; }
    void setStartPoint(Point point);
    Point endPoint() const { return endPoint_; }
    void setEndPoint(Point point);
    // Radial: centred on startPoint, reaching endPoint.
    Type type() const { return type_; }
    void setType(Type type);

    // Adds startPoint and endPoint.
    LayerValue valueForKeyPath(std::string_view keyPath) const override;
    bool setValueForKeyPath(std::string_view keyPath, const LayerValue& value) override;

    void drawContent(Canvas& canvas) const override;

protected:
    friend class Creation;
    GradientLayer() = default;

    GradientLayer(const GradientLayer&) = default;
    std::shared_ptr<Layer> copyForPresentation() const override;

private:
    std::vector<Color> colors_;
    std::vector<double> locations_;
    Point startPoint_{0.5, 0};
    Point endPoint_{0.5, 1};
    Type type_ = Type::axial;
};

} // namespace kit
