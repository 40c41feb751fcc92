/*
 * Draws progress as a ring, or as a growing disc sector once the thickness reaches the full
 * radius, over a track in its own colour. setProgress asks for a redraw when the clamped value
 * changes; the public settings are plain fields read during draw, so changing one alone requests
 * no redraw.
 */
#include "kit/ui/CircularProgressView.h"

#include <algorithm>
#include <cmath>

#include "kit/graphics/Canvas.h"
#include "kit/graphics/Path.h"

namespace kit {

std::shared_ptr<CircularProgressView> CircularProgressView::create(const Rect& frame)
{
    return kit::create<CircularProgressView>(frame);
}

CircularProgressView::CircularProgressView(const Rect& frame) : View(frame)
{
    setOpaque(false);
}

void CircularProgressView::setProgress(double progress)
{
    // NaN becomes 0 first, because std::clamp would let it through.
    progress = std::clamp(std::isnan(progress) ? 0.0 : progress, 0.0, 1.0);
    if (progress == progress_)
        return;
    progress_ = progress;
    setNeedsDisplay();
}

void CircularProgressView::draw(Canvas& canvas, const Rect& rect)
{
    (void)rect;
    Rect b = bounds();
    Point c{b.size.width / 2, b.size.height / 2};
    double outer = std::min(b.size.width, b.size.height) / 2;
    double width = thicknessRatio > 0 ? outer * std::min(thicknessRatio, 1.0) : lineWidth;
    // A stroke is centred on its path, so the radius shrinks by half the width: in a 40 by 40 view
    // with lineWidth 3, outer is 20 and r is 18.5, and the ring spans 17 to 20.
    double r = outer - width / 2;
    if (r <= 0 && thicknessRatio <= 0)
        return;
    if (thicknessRatio >= 1) {
        // A disc: the track is the whole circle, the progress a sector from the top.
        canvas.fillPath(Path::ovalInRect({c.x - outer, c.y - outer, 2 * outer, 2 * outer}), trackTintColor);
        if (progress_ <= 0)
            return;
        Path sector;
        sector.moveTo(c);
        sector.addArc(c, outer, -M_PI / 2, -M_PI / 2 + progress_ * 2 * M_PI, true);
        sector.close();
        canvas.fillPath(sector, progressTintColor);
        return;
    }
    StrokeStyle style;
    style.width = width;
    canvas.strokePath(Path::arc(c, r, 0, 2 * M_PI, true), trackTintColor, style);
    if (progress_ <= 0)
        return;
    style.cap = LineCap::round;
    const double sweep = progress_ * 2 * M_PI * (clockwise ? 1 : -1);
    canvas.strokePath(Path::arc(c, r, -M_PI / 2, -M_PI / 2 + sweep, clockwise), progressTintColor, style);
}

} // namespace kit
