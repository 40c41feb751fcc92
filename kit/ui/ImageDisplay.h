#pragma once

#include <optional>
#include <string>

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

// The account of pictures loaders showed whole because their view had no display box: a loader
// notes each such picture (noteShownWhole, which gives the account's line: the reason the view had
// none, not laid out, a content mode that does not scale or turned or scaled above, then the view's
// root and nearest cell) and each one it reduced once the view was laid out (noteReducedOnceSized,
// with that line). The memory report (KIV_MEMORY_REPORT) lists the counts by line, so a run tells
// which screens show such pictures. Main thread.
std::string noteShownWhole(const ImageView& view);
void noteReducedOnceSized(const std::string& line);

} // namespace kit
