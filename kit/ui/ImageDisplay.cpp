#include "kit/ui/ImageDisplay.h"

#include <cmath>

#include "kit/ui/Screen.h"

namespace kit {

std::optional<DisplayBox> displayBoxOf(const ImageView& view)
{
    return displayBoxOf(view, view.contentMode());
}

std::optional<DisplayBox> displayBoxOf(const ImageView& view, ContentMode mode)
{
    DisplayBox box;
    switch (mode) {
    case ContentMode::scaleToFill: box.fit = DisplayBox::Fit::stretch; break;
    case ContentMode::scaleAspectFit: box.fit = DisplayBox::Fit::aspectFit; break;
    case ContentMode::scaleAspectFill: box.fit = DisplayBox::Fit::aspectFill; break;
    default: return std::nullopt;
    }
    const Rect bounds = view.bounds();
    const double scale = Screen::mainScreen().scale();
    box.width = bounds.width() * scale;
    box.height = bounds.height() * scale;
    if (!std::isfinite(box.width) || !std::isfinite(box.height) || box.width < 1 || box.height < 1)
        return std::nullopt;
    if (!view.layer().transform().isIdentity())
        return std::nullopt;
    for (auto super = view.superview(); super; super = super->superview()) {
        if (!super->layer().transform().isIdentity())
            return std::nullopt;
    }
    return box;
}

} // namespace kit
