#pragma once

#include <optional>

#include "kit/graphics/ImageReduction.h"
#include "kit/ui/ImageView.h"

namespace kit {

// The device pixels an image view draws its pictures into, when the view knows them: laid out (its
// bounds not empty), placing pictures by a scaling content mode (scale to fill, aspect fit, aspect
// fill), neither it nor a superview turned or scaled; at the main screen's scale. None otherwise.
// A picture loaded for the view may be reduced to it (reducedForDisplay). Main thread.
std::optional<DisplayBox> displayBoxOf(const ImageView& view);
// The same for pictures shown with `mode` (a loader that shows a placeholder in another mode).
std::optional<DisplayBox> displayBoxOf(const ImageView& view, ContentMode mode);

} // namespace kit
