#pragma once

#include <memory>

#include "kit/graphics/Geometry.h"

namespace kit {
class ScrollView;
class View;
} // namespace kit

// Small layout helpers of the shared screens.
namespace XQLayout {

// The x at which an element of `width` keeps its centre at the same fraction of the screen width
// as at `x` on a 320-point design.
double adapterOriginX(double x, double width);
// Sets both the content insets and the scroll-indicator insets.
void changeInsets(kit::ScrollView& scrollView, kit::EdgeInsets insets);

} // namespace XQLayout
