#pragma once

#include <memory>

#include "kit/ui/View.h"

namespace kit {

// A ring that fills clockwise from the top as progress goes from 0 to 1.
class CircularProgressView : public View {
public:
    static std::shared_ptr<CircularProgressView> create(const Rect& frame = {});

    double progress() const { return progress_; }
    // Clamped to 0...1.
    void setProgress(double progress);
    Color trackTintColor = Color::fromRGBA(0, 0, 0, 0.1);
    Color progressTintColor = Color::fromRGB255(1, 194, 195);
    double lineWidth = 3;

protected:
    friend class Creation;
    explicit CircularProgressView(const Rect& frame = {});

    void draw(Canvas& canvas, const Rect& rect) override;

private:
    double progress_ = 0;
};

} // namespace kit
