#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "kit/base/RunLoop.h"
#include "kit/graphics/Geometry.h"
#include "kit/ui/Responder.h"

namespace kit {

class Event;
class GestureRecognizer;
class Touch;
class View;

// Optional questions a recognizer asks before it acts.
class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer)
    {
        (void)recognizer;
        return true;
    }
    virtual bool shouldReceiveTouch(GestureRecognizer& recognizer, const Touch& touch)
    {
        (void)recognizer;
        (void)touch;
        return true;
    }
    virtual bool shouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer& recognizer,
                                                                    GestureRecognizer& other)
    {
        (void)recognizer;
        (void)other;
        return false;
    }
    // True: `recognizer` waits until `other` fails.
    virtual bool shouldRequireFailureOfGestureRecognizer(GestureRecognizer& recognizer, GestureRecognizer& other)
    {
        (void)recognizer;
        (void)other;
        return false;
    }
    // True: `other` waits until `recognizer` fails.
    virtual bool shouldBeRequiredToFailByGestureRecognizer(GestureRecognizer& recognizer, GestureRecognizer& other)
    {
        (void)recognizer;
        (void)other;
        return false;
    }
};

// Turns the touches of its view's subtree into a gesture. Discrete gestures (tap, swipe) go from
// possible to recognized (ended) or failed; continuous ones (long press, pan, pinch, rotation,
// screen-edge pan) go through began, changed, then ended or cancelled. Only one non-simultaneous
// recognizer of a touch sequence can win; the others fail. While recognizing, a recognizer that
// cancels touches in view cancels the touches its view's subtree was given.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    enum class State { possible, began, changed, ended, cancelled, failed };
    static constexpr State recognized = State::ended;
    using Action = std::function<void(GestureRecognizer&)>;

    explicit GestureRecognizer(Action action = nullptr);
    virtual ~GestureRecognizer();

    State state() const { return state_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    std::shared_ptr<View> view() const;
    std::weak_ptr<GestureRecognizerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }
    bool cancelsTouchesInView = true;
    bool delaysTouchesBegan = false;
    bool delaysTouchesEnded = true;

    void addTarget(Action action);
    void removeAllTargets() { actions_.clear(); }
    // This recognizer waits until `other` fails.
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);

    // The centroid of the current touches in `view`'s coordinates (null: the window's).
    virtual Point locationInView(const View* view) const;
    size_t numberOfTouches() const { return touches_.size(); }
    Point locationOfTouch(size_t index, const View* view) const;

    // --- For subclasses and the touch delivery ----------------------------------------------------
    virtual void touchesBegan(const TouchSet& touches, const Event& event);
    virtual void touchesMoved(const TouchSet& touches, const Event& event);
    virtual void touchesEnded(const TouchSet& touches, const Event& event);
    virtual void touchesCancelled(const TouchSet& touches, const Event& event);
    // Back to possible, forgetting its touches; called when its touches have all ended.
    virtual void reset();
    // Moves the state machine (with the checks of the delegate, requirements and competition).
    void setState(State state);
    void attachToView(const std::weak_ptr<View>& view) { view_ = view; }
    bool requiresFailureOf(GestureRecognizer& other);
    bool canRecognizeSimultaneouslyWith(GestureRecognizer& other);
    bool isWaitingForFailure() const { return waitingFor_.has_value(); }
    void resolveWaiting();
    const TouchSet& trackedTouches() const { return touches_; }
    bool isActive() const { return state_ == State::began || state_ == State::changed; }
    bool isFinished() const { return state_ == State::ended || state_ == State::cancelled || state_ == State::failed; }

protected:
    void track(const TouchSet& touches);
    void untrack(const TouchSet& touches);
    // Runs `task` after `seconds` unless the recognizer is reset first.
    void scheduleTimer(double seconds, std::function<void()> task);
    void cancelTimer();

private:
    void sendActions();
    void transition(State state);

    State state_ = State::possible;
    bool enabled_ = true;
    std::weak_ptr<View> view_;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    std::vector<Action> actions_;
    std::vector<std::weak_ptr<GestureRecognizer>> requiredToFail_;
    TouchSet touches_;
    std::optional<State> waitingFor_;
    RunLoop::TimerId timer_ = 0;
};

class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    int numberOfTapsRequired = 1;
    int numberOfTouchesRequired = 1;
    static constexpr double allowableMovement = 10;
    static constexpr double maximumTapInterval = 0.35;

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    int taps_ = 0;
    size_t maxTouches_ = 0;
    Point start_;
    bool waitingForNextTap_ = false;
};

class LongPressGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    double minimumPressDuration = 0.5;
    double allowableMovement = 10;
    int numberOfTouchesRequired = 1;

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    Point start_;
};

class PanGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    size_t minimumNumberOfTouches = 1;
    size_t maximumNumberOfTouches = 1000;
    // Movement before the pan begins.
    static constexpr double hysteresis = 10;

    // The movement since the pan began (or since the last setTranslation), in `view`'s coordinate
    // scale (null: the window's).
    Point translationInView(const View* view) const;
    void setTranslation(Point translation, const View* view);
    // Points per second, from the last moves (over at most 0.1 s).
    Point velocityInView(const View* view) const;

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void reset() override;

protected:
    // Whether the movement so far may begin the pan (the edge pan narrows this).
    virtual bool shouldBeginWithMovement(Point startLocation, Point delta);
    Point startLocation_;
    Point origin_;
    struct Sample {
        double t;
        Point p;
    };
    std::vector<Sample> samples_;
};

class ScreenEdgePanGestureRecognizer final : public PanGestureRecognizer {
public:
    using PanGestureRecognizer::PanGestureRecognizer;
    struct Edges {
        static constexpr uint32_t top = 1, left = 2, bottom = 4, right = 8;
    };
    uint32_t edges = Edges::left;
    // How close to the edge the touch must start.
    static constexpr double edgeWidth = 20;

    // A touch that does not start near one of the edges fails the recognizer at once, so that
    // recognizers waiting for it (a long press held still) are not kept waiting.
    void touchesBegan(const TouchSet& touches, const Event& event) override;

protected:
    bool shouldBeginWithMovement(Point startLocation, Point delta) override;

private:
    bool startsNearEdge(Point start) const;
};

class PinchGestureRecognizer final : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    double scale() const { return scale_; }
    void setScale(double scale);
    double velocity() const { return velocity_; }

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    double spread() const;
    double scale_ = 1;
    double velocity_ = 0;
    double baseSpread_ = 0;
    double baseScale_ = 1;
    double lastTime_ = 0;
};

class RotationGestureRecognizer final : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    // Radians since the gesture began (or since setRotation).
    double rotation() const { return rotation_; }
    void setRotation(double rotation);
    double velocity() const { return velocity_; }

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    double angle() const;
    double rotation_ = 0;
    double velocity_ = 0;
    double baseAngle_ = 0;
    double baseRotation_ = 0;
    double lastTime_ = 0;
};

class SwipeGestureRecognizer final : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    struct Direction {
        static constexpr uint32_t right = 1, left = 2, up = 4, down = 8;
    };
    uint32_t direction = Direction::right;
    int numberOfTouchesRequired = 1;
    static constexpr double minimumDistance = 50;
    static constexpr double maximumDuration = 0.5;

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

private:
    void check(bool ending);
    Point start_;
    double startTime_ = 0;
};

} // namespace kit
