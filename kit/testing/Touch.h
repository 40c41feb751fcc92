#pragma once

#include <memory>
#include <string>

#include "kit/graphics/Geometry.h"

namespace kit {
class Touch;
class View;
class Window;
} // namespace kit

// Driving the screen like a finger, on the virtual clock. Points are in the window's coordinates
// unless a view is given; gestures take their duration of virtual time.
namespace kit::testing {

// A tap at the centre of `view` (or at `point` in the window). Answers false when the view is not
// in a visible window.
bool tap(const std::shared_ptr<View>& view);
void tapAt(const std::shared_ptr<Window>& window, Point point);
// A tap on the first visible view showing `text` (a label, a button title).
bool tapText(const std::string& text);
// Holds the finger on `view`'s centre for `duration` seconds.
bool longPress(const std::shared_ptr<View>& view, double duration = 1.0);
// Moves one finger from `from` to `to` in `steps` moves over `duration` seconds, then lifts it.
void drag(const std::shared_ptr<Window>& window, Point from, Point to, double duration, int steps = 12);
// A swipe from the left edge across `distance` points at height `y`.
void edgeSwipe(const std::shared_ptr<Window>& window, double y, double distance, double duration, int steps = 12);
// Advances the clock until no animation with an end is running (at most `maxSeconds`).
void settleAnimations(double maxSeconds = 30);

// Lower-level: a finger that stays down across calls.
class Finger {
public:
    Finger(const std::shared_ptr<Window>& window, Point at);
    void moveTo(Point to);
    void lift();
    void cancel();

private:
    std::shared_ptr<Window> window_;
    std::shared_ptr<kit::Touch> touch_;
};

} // namespace kit::testing
