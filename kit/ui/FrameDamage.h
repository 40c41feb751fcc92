#pragma once

#include <vector>

#include "kit/graphics/Geometry.h"

namespace kit {

class RenderSurface;

// The rectangles (in pixels) that the surface's last render drew: the whole surface after a full
// frame, the damaged parts after an incremental one, none when nothing had changed. A shell
// presents only these.
std::vector<Rect> lastFrameDamage(const RenderSurface& surface);

// Whether the surface's last render drew layers with running animations: their look changes with
// the clock alone, so the next frame draws them again (also when the animations ended meanwhile).
// A shell that shows frames only when something changed asks for the next one.
bool lastFrameAnimated(const RenderSurface& surface);

// For a caller that writes into the surface's pixels itself: the next render draws the whole frame.
void forgetLastFrame(const RenderSurface& surface);

} // namespace kit
