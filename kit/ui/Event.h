#pragma once

#include <memory>
#include <vector>

#include "kit/graphics/Geometry.h"
#include "kit/ui/Responder.h"

namespace kit {

class GestureRecognizer;
class View;
class Window;

// One finger on the screen, from touch-down to lift-off. Locations are kept in window coordinates.
class Touch final {
public:
    enum class Phase { began, moved, stationary, ended, cancelled };

    Phase phase() const { return phase_; }
    double timestamp() const { return timestamp_; }
    int tapCount() const { return tapCount_; }
    // The view the touch began in (from hit testing) and its window.
    std::shared_ptr<View> view() const { return view_.lock(); }
    std::shared_ptr<Window> window() const { return window_.lock(); }
    // In `view`'s coordinates; null means the window's.
    Point locationInView(const View* view) const;
    Point previousLocationInView(const View* view) const;
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

    // For the event source (the window, the shell and the test driver).
    Point windowLocation() const { return location_; }
    void setPhase(Phase phase) { phase_ = phase; }
    void moveTo(Point windowLocation, double timestamp);
    void setTimestamp(double t) { timestamp_ = t; }
    void setTapCount(int n) { tapCount_ = n; }
    void setView(const std::shared_ptr<View>& view) { view_ = view; }
    void setWindow(const std::shared_ptr<Window>& window) { window_ = window; }
    std::vector<std::shared_ptr<GestureRecognizer>>& mutableRecognizers() { return recognizers_; }

private:
    Phase phase_ = Phase::began;
    double timestamp_ = 0;
    int tapCount_ = 1;
    Point location_;
    Point previous_;
    std::weak_ptr<View> view_;
    std::weak_ptr<Window> window_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
};

// A touch event: every touch currently on the screen; `changed` are those this event is about.
class Event final {
public:
    enum class Type { touches, motion, remoteControl };
    Type type() const { return Type::touches; }
    double timestamp() const { return timestamp_; }
    const TouchSet& allTouches() const { return all_; }
    TouchSet touchesForView(const View* view) const;

    Event(TouchSet all, double timestamp) : all_(std::move(all)), timestamp_(timestamp) {}

private:
    TouchSet all_;
    double timestamp_;
};

} // namespace kit
