#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "kit/graphics/Geometry.h"

namespace kit {
class GestureRecognizer;
class Image;
class View;
class ViewController;
} // namespace kit

// KQUtil, the application's shared helpers, one header per category: Progress indicators, the
// bubble guide, and presenting a screen in its own navigation.
namespace KQUtil {

// --- Progress indicators (main thread) ---------------------------------------------------------
// A spinning HUD over the view, until hideHud for the same view. Every HUD shown this way also
// goes when the session ends (a logout, an expired login): the request that the screen waits
// for may never answer then.
void showHud(const std::shared_ptr<kit::View>& view);
void hideHud(const std::shared_ptr<kit::View>& view);
// The application's one loading indicator: showing it in a second view moves it there; hiding
// hides it wherever it is. The shared UI layer installs it (setNewHud); without one, nothing.
void showNewHud(const std::shared_ptr<kit::View>& view);
void hideNewHud(const std::shared_ptr<kit::View>& view);
using ViewAction = std::function<void(const std::shared_ptr<kit::View>&)>;
void setNewHud(ViewAction show, ViewAction hide);

// --- Bubble guide and presenting (main thread) -------------------------------------------------
// A speech-bubble hint over the key window pointing up or down at a control; a tap anywhere
// dismisses it (finishGuide), else it fades 4 s after it has fully appeared. Sizes in points.
void displayBubbleGuideWithTitle(const std::string& title, kit::Size size, bool pointToTop, float yOffset,
                                 float leftDistance, float arrowLeftPercent);
// The named picture stretchable between its caps (top and bottom half its height, left 0.1 and
// right 0.9 of its width); none when the picture does not exist.
std::shared_ptr<kit::Image> getResizeGuideBgImageWithName(std::string_view name);
// Fades the guide's mask (the recogniser's view) to 0.01 over 0.5 s, then removes it.
void finishGuide(kit::GestureRecognizer& recognizer);
// Presents the screen as the root of a new navigation controller, animated.
void presentControlelr(const std::shared_ptr<kit::ViewController>& controller,
                       const std::shared_ptr<kit::ViewController>& targetController);
// How a presented screen is wrapped; the shared UI layer installs its navigation controller.
using NavigationWrapper =
    std::function<std::shared_ptr<kit::ViewController>(const std::shared_ptr<kit::ViewController>&)>;
void setNavigationWrapper(NavigationWrapper wrapper);

} // namespace KQUtil
