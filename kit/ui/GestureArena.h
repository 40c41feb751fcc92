#pragma once

#include <memory>
#include <vector>

namespace kit {

class GestureRecognizer;
class Event;
class Touch;
class Window;

// The recognizers taking part in the current touch sequences; they compete with each other.
// Internal to kit/ui (touch delivery and the recognizers).
namespace gesture_arena {
std::vector<std::shared_ptr<GestureRecognizer>> participants();
void join(const std::shared_ptr<GestureRecognizer>& recognizer);
// A recognizer began or recognized: the touches it holds are cancelled in their views.
void cancelViewTouches(GestureRecognizer& recognizer);
// A recognizer failed: recognizers waiting for it are looked at again.
void failed(GestureRecognizer& recognizer);
// Removes finished recognizers that have no touches left (after resetting them).
void sweep();
} // namespace gesture_arena

} // namespace kit
