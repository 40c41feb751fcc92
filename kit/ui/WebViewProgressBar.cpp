/*
 * Draws loading progress as a filled strip that is shown above 0; reaching 1 shows it full and
 * starts a delayed task that hides and resets it.
 */
#include "kit/ui/WebViewProgressBar.h"

#include <algorithm>
#include <cmath>

#include "kit/base/Dispatch.h"
#include "kit/graphics/Canvas.h"

namespace kit {

std::shared_ptr<WebViewProgressBar> WebViewProgressBar::create(const Rect& frame)
{
    return kit::create<WebViewProgressBar>(frame);
}

WebViewProgressBar::WebViewProgressBar(const Rect& frame) : View(frame)
{
    setOpaque(false);
    setUserInteractionEnabled(false);
    setAlpha(0);
}

void WebViewProgressBar::setProgress(double progress, bool animated)
{
    (void)animated;
    // std::clamp would pass NaN through, so it becomes 0 first; 1.4 becomes 1.
    progress_ = std::clamp(std::isnan(progress) ? 0.0 : progress, 0.0, 1.0);
    uint64_t generation = ++generation_;
    setNeedsDisplay();
    if (progress_ < 1) {
        setAlpha(progress_ > 0 ? 1 : 0);
        return;
    }
    setAlpha(1);
    std::weak_ptr<WebViewProgressBar> weak = std::static_pointer_cast<WebViewProgressBar>(weak_from_this().lock());
    dispatch::after(fadeOutDelay, [weak, generation] {
        auto self = weak.lock();
        // A later setProgress raises generation_, so a new load's bar at 0.1 is not hidden by the
        // earlier task.
        if (!self || self->generation_ != generation)
            return;
        self->setAlpha(0);
        self->progress_ = 0;
        self->setNeedsDisplay();
    });
}

void WebViewProgressBar::draw(Canvas& canvas, const Rect& rect)
{
    (void)rect;
    if (progress_ > 0)
        canvas.fillRect(barFrame(), progressColor);
}

} // namespace kit
