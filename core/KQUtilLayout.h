#pragma once

#include <memory>
#include <string_view>

#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

namespace kit {
class ScrollView;
class View;
} // namespace kit

// KQUtil, the application's shared helpers, one header per category: Frame changes, design-width
// adaptation, colours from texts, and the shake and bounce animations.
namespace KQUtil {

// --- Layout, colour and animation (main thread, except the colours) -----------------------------
// x on the current screen of an element placed at x on a 320-point design: its centre keeps its
// fraction of the screen width, its width is not scaled.
double adapterOriginX(float x, float withWidth);
// x that centres an element of the width on the screen.
double adapterOriginXwithWidth(float width);
// One part of a view's frame, the rest kept.
void change(const std::shared_ptr<kit::View>& view, double originX);
void changeOriginY(const std::shared_ptr<kit::View>& view, double originY);
void changeWidth(const std::shared_ptr<kit::View>& view, double width);
void changeHeight(const std::shared_ptr<kit::View>& view, double height);
void change(const std::shared_ptr<kit::View>& view, kit::Size size);
// Both the scroll-indicator insets and the content inset.
void change(const std::shared_ptr<kit::ScrollView>& scrollView, const kit::EdgeInsets& insets);
// Feed picture sizes: the other side at the given one, at most 250, else rounded down.
float calHeight(kit::Size size, double standWidth);
float calWidth(kit::Size size, double standHeight);
// "#RRGGBB" or "RRGGBB" (white space around it ignored) as a colour; white for anything else.
kit::Color colorWithHexString(std::string_view text);
// b − (b − a) × p per component, opaque: p = 1 gives a, p = 0 gives b.
kit::Color presentColor(const kit::Color& a, const kit::Color& targetColor, float present);
// A short horizontal shake of the view.
void shake(const std::shared_ptr<kit::View>& view);
// The standard bounce: scales 1.5, 0.8 and 1.0, each over 0.15 s.
void animateScala(const std::shared_ptr<kit::View>& view);
// Three scale steps after the delay, each over the duration; the transform is replaced.
void animateScala(const std::shared_ptr<kit::View>& view, float oneValue, float twoValue, float threeValue, float delay,
                  float duration);

} // namespace KQUtil
