/*
 * Keeps one shared keyboard state (shown or not, accessory height, move counter) and turns its
 * changes into notifications. show and hide flip the state first and post the "will"
 * notifications, then leave the "did" ones to a delayed block that runs after animationDuration.
 * Frames are computed afresh from the main screen's bounds and travel in userInfo as JSON objects,
 * which the free functions read back. A move that starts takes a new generation number, by which a
 * delayed block finds out that a later move has replaced its own.
 */
#include "kit/ui/Keyboard.h"

#include "kit/base/Dispatch.h"
#include "kit/base/NotificationCenter.h"
#include "kit/ui/Screen.h"

namespace kit {

Json rectToJson(const Rect& rect)
{
    Json j = Json::object();
    j["x"] = rect.origin.x;
    j["y"] = rect.origin.y;
    j["width"] = rect.size.width;
    j["height"] = rect.size.height;
    return j;
}

// Bad input never fails: a value that is no object gives an empty rect, and a missing or
// non-numeric member counts as 0, so {"y": 352, "height": 216} reads as (0, 352, 0, 216).
Rect rectFromJson(const Json& value)
{
    if (!value.is_object())
        return {};
    auto num = [&](const char* key) {
        return value.contains(key) && value[key].is_number() ? value[key].get<double>() : 0.0;
    };
    return {num("x"), num("y"), num("width"), num("height")};
}

Rect keyboardEndFrame(const Notification& notification)
{
    return notification.userInfo.is_object() && notification.userInfo.contains(kKeyboardFrameEndUserInfoKey)
               ? rectFromJson(notification.userInfo[kKeyboardFrameEndUserInfoKey])
               : Rect{};
}

Rect keyboardBeginFrame(const Notification& notification)
{
    return notification.userInfo.is_object() && notification.userInfo.contains(kKeyboardFrameBeginUserInfoKey)
               ? rectFromJson(notification.userInfo[kKeyboardFrameBeginUserInfoKey])
               : Rect{};
}

double keyboardAnimationDuration(const Notification& notification)
{
    const auto& info = notification.userInfo;
    if (!info.is_object() || !info.contains(kKeyboardAnimationDurationUserInfoKey))
        return 0;
    const auto& d = info[kKeyboardAnimationDurationUserInfoKey];
    return d.is_number() ? d.get<double>() : 0;
}

Keyboard& Keyboard::shared()
{
    static Keyboard keyboard;
    return keyboard;
}

void Keyboard::resetForTesting()
{
    auto& k = shared();
    k.visible_ = false;
    k.accessoryHeight_ = 0;
    // Delayed blocks still waiting from an earlier show or hide hold an older number and so post
    // nothing.
    ++k.generation_;
}

double Keyboard::height() const
{
    return heightForScreenWidth(Screen::mainScreen().bounds().size.width) + accessoryHeight_;
}

Rect Keyboard::shownFrame() const
{
    Rect screen = Screen::mainScreen().bounds();
    double h = height();
    // On a 320 by 568 screen with a 44-point accessory the height is 216 + 44 = 260, which puts
    // the top edge at 308.
    return {0, screen.size.height - h, screen.size.width, h};
}

Rect Keyboard::hiddenFrame() const
{
    Rect screen = Screen::mainScreen().bounds();
    return {0, screen.size.height, screen.size.width, height()};
}

Rect Keyboard::frame() const
{
    return visible_ ? shownFrame() : hiddenFrame();
}

void Keyboard::post(const char* name, const Rect& begin, const Rect& end)
{
    Json info = Json::object();
    info[kKeyboardFrameBeginUserInfoKey] = rectToJson(begin);
    info[kKeyboardFrameEndUserInfoKey] = rectToJson(end);
    info[kKeyboardAnimationDurationUserInfoKey] = animationDuration;
    info[kKeyboardAnimationCurveUserInfoKey] = animationCurve;
    NotificationCenter::defaultCenter().post(name, nullptr, info);
}

void Keyboard::show()
{
    if (visible_) {
        // Focus moved to another input: the keyboard stays, and says so again.
        post(kKeyboardWillShowNotification, shownFrame(), shownFrame());
        // The generation is left alone here, so a "did show" still pending from the first show is
        // posted as well.
        post(kKeyboardDidShowNotification, shownFrame(), shownFrame());
        return;
    }
    visible_ = true;
    uint64_t generation = ++generation_;
    Rect begin = hiddenFrame();
    Rect end = shownFrame();
    post(kKeyboardWillChangeFrameNotification, begin, end);
    post(kKeyboardWillShowNotification, begin, end);
    dispatch::after(animationDuration, [generation, begin, end] {
        auto& k = shared();
        // If show took generation 1 and hide took 2 within the 0.25 s, this block finds 2 and
        // stays silent; only the block of the latest move reports its end.
        if (k.generation_ != generation)
            return;
        k.post(kKeyboardDidShowNotification, begin, end);
        k.post(kKeyboardDidChangeFrameNotification, begin, end);
    });
}

void Keyboard::hide()
{
    if (!visible_)
        return;
    Rect begin = shownFrame();
    visible_ = false;
    uint64_t generation = ++generation_;
    Rect end = hiddenFrame();
    post(kKeyboardWillChangeFrameNotification, begin, end);
    post(kKeyboardWillHideNotification, begin, end);
    dispatch::after(animationDuration, [generation, begin, end] {
        auto& k = shared();
        if (k.generation_ != generation)
            return;
        k.post(kKeyboardDidHideNotification, begin, end);
        k.post(kKeyboardDidChangeFrameNotification, begin, end);
    });
}

void Keyboard::setAccessoryHeight(double height)
{
    if (height == accessoryHeight_)
        return;
    if (!visible_) {
        accessoryHeight_ = height;
        return;
    }
    // The old frame has to be read before the height changes, since shownFrame derives from it.
    // The keyboard stays up, so all three notifications go out at once, without a delayed block or
    // a new generation.
    Rect begin = shownFrame();
    accessoryHeight_ = height;
    Rect end = shownFrame();
    post(kKeyboardWillChangeFrameNotification, begin, end);
    post(kKeyboardWillShowNotification, begin, end);
    post(kKeyboardDidChangeFrameNotification, begin, end);
}

} // namespace kit
