#pragma once

#include <memory>

#include "kit/graphics/Color.h"

namespace kit {
class View;
class ViewController;
} // namespace kit

// Additions every view has: a border colour, the screen that owns the view, an on-screen test and
// animated hiding.
namespace ViewAdditions {

// The colour of the view layer's border.
kit::Color borderColor(const kit::View& view);
// Gives the view a 1-point border of that colour (setting a border colour always sets the width).
void setBorderColor(kit::View& view, const kit::Color& color);

// The screen that owns the view: from the view up through its superviews, the first view that is
// a controller's view gives that controller; null when the chain ends without one.
std::shared_ptr<kit::ViewController> viewController(const kit::View& view);

// Whether some of the view lies on the main screen: it is shown, has a superview, and its bounds,
// in the window's coordinates, meet the screen's bounds.
bool isDisplayedInScreen(const std::shared_ptr<kit::View>& view);

// Hides (true) or shows (false) the view with a fade of `duration` seconds after `delay` seconds.
// Hiding fades to alpha 0; showing unhides the view and fades it to alpha 1. When the animation
// ends, finished or not, the hidden state becomes `hidden` (a view hidden this way keeps alpha 0).
void setHiddenAnimated(const std::shared_ptr<kit::View>& view, bool hidden, double delay, double duration);

} // namespace ViewAdditions
