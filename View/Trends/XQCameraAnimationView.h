#pragma once

#include <memory>
#include <vector>

#include "kit/graphics/Geometry.h"
#include "kit/graphics/Path.h"
#include "kit/ui/View.h"

namespace kit {
class Animation;
class ImageView;
class Layer;
class ShapeLayer;
} // namespace kit

// The camera icon of the trends home's camera button: a still camera glyph with a ring over it.
// setUpAnimation plays the opening: the icon swells at 1 s, the ring takes its outline colour and
// grows, a dark disc opens, a small disc pulses, a white dot grows in and a flash lights once;
// from 3.5 s everything shrinks back. Lengths scale with the width the view was created with
// (22 in the home). The view takes no touches.
class XQCameraAnimationView final : public kit::View {
public:
    static constexpr double kDuration = 0.5;
    static constexpr double kDelay = 1.0;
    static constexpr double kReduceDur = 2.5;

    static std::shared_ptr<XQCameraAnimationView> initWithFrame(const kit::Rect& frame);

    double scale() const { return scale_; }
    const std::shared_ptr<kit::ShapeLayer>& bigArc() const { return cyc1_; }
    // The layers of the last run (mid, small, limit arcs) and its blink; empty before the first run.
    const std::vector<std::shared_ptr<kit::Layer>>& runLayers() const { return runLayers_; }
    std::shared_ptr<kit::ImageView> blink() const { return blink_; }

    void setUpAnimation();
    void setUpBigArc();
    void setUpMidArc();
    void setUpSmallArc();
    void setupLimitArc();
    void setUpBlink();
    // A basic animation of "path" from one path to the other, holding its end value.
    std::shared_ptr<kit::Animation> genAnimation(const kit::Path& from, const kit::Path& to, double beginTime,
                                                 double duration) const;

protected:
    friend class kit::Creation;
    explicit XQCameraAnimationView(const kit::Rect& frame);
    void setup() override;

private:
    kit::Path circle(double radius) const;
    std::shared_ptr<kit::ShapeLayer> addArcLayer(const kit::Rect& frame, const kit::Color& fill);

    double scale_ = 1;
    kit::Rect cycFrame_;
    kit::Point arcCenter_;
    double start_ = 0; // media time of the running animation's t = 0
    std::shared_ptr<kit::ShapeLayer> cyc1_;
    std::vector<std::shared_ptr<kit::Layer>> runLayers_;
    std::shared_ptr<kit::ImageView> blink_;
};
