#pragma once

#include <memory>

#include "kit/ui/View.h"

namespace kit {

// A ring that fills from the top, clockwise or anticlockwise, as progress goes from 0 to 1, with
// round ends (a clear track colour draws the progress alone).
class CircularProgressView : public View {
public:
    static std::shared_ptr<CircularProgressView> create(const Rect& frame = {});

    double progress() const { return progress_; }
    // Clamped to 0...1.
    void setProgress(double progress);
    Color trackTintColor = Color::fromRGBA(0, 0, 0, 0.1);
    // The platform's default tint; the application sets its own.
    Color progressTintColor = Color::fromRGB255(0, 122, 255);
    double lineWidth = 3;
    // 0: a ring lineWidth wide. Above 0: the ring is that share of the radius thick, so 1.0 fills
    // the progress as a growing disc sector over a disc track.
    double thicknessRatio = 0;
    bool clockwise = true;

protected:
    friend class Creation;
    explicit CircularProgressView(const Rect& frame = {});

    void draw(Canvas& canvas, const Rect& rect) override;

private:
    double progress_ = 0;
};

} // namespace kit
