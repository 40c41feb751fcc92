#pragma once

#include <memory>

#include "kit/base/Json.h"
#include "kit/graphics/Geometry.h"

namespace kit {

struct Notification;

// Posted on the default notification centre as the software keyboard moves. userInfo carries the
// frames (screen coordinates) under the begin and end frame keys, the duration (seconds) and the
// animation curve (the platform's value 7) of the move.
inline constexpr const char* kKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* kKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* kKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* kKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
inline constexpr const char* kKeyboardWillChangeFrameNotification = "UIKeyboardWillChangeFrameNotification";
inline constexpr const char* kKeyboardDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";

inline constexpr const char* kKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr const char* kKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* kKeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";
inline constexpr const char* kKeyboardAnimationCurveUserInfoKey = "UIKeyboardAnimationCurveUserInfoKey";

// A rectangle as the keyboard's userInfo carries it ({"x", "y", "width", "height"}), and back.
Json rectToJson(const Rect& rect);
Rect rectFromJson(const Json& value);
// The end and begin frames of a keyboard notification.
Rect keyboardEndFrame(const Notification& notification);
Rect keyboardBeginFrame(const Notification& notification);
double keyboardAnimationDuration(const Notification& notification);

// The software keyboard stand-in: it rises from the bottom of the screen when a text input becomes
// first responder and goes down when the last one resigns, posting the platform's notifications
// around a 0.25 s move. Its height depends on the device: 216 points on 320-point-wide screens and
// 253 (with the suggestion bar) on wider ones. It is not drawn: screens see it through its frame
// and notifications, as they do on the platform.
class Keyboard final {
public:
    static Keyboard& shared();
    // Tests: hidden, without its window and pending notifications.
    static void resetForTesting();

    static constexpr double animationDuration = 0.25;
    static constexpr int animationCurve = 7;
    static double heightForScreenWidth(double width) { return width <= 320 ? 216 : 253; }

    bool isVisible() const { return visible_; }
    // The frame on screen while visible (or moving in); below the screen while hidden.
    Rect frame() const;
    double height() const;

    // Called by the text inputs.
    void show();
    void hide();
    // The accessory view of the text input changed the keyboard's height.
    void setAccessoryHeight(double height);

private:
    Keyboard() = default;
    void post(const char* name, const Rect& begin, const Rect& end);
    Rect shownFrame() const;
    Rect hiddenFrame() const;

    bool visible_ = false;
    double accessoryHeight_ = 0;
    uint64_t generation_ = 0;
};

} // namespace kit
