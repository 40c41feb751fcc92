#pragma once

#include <memory>
#include <set>
#include <vector>

#include "kit/graphics/Geometry.h"

namespace kit {

class Event;
class GestureRecognizer;
class Touch;
class View;
class ViewController;

using TouchSet = std::vector<std::shared_ptr<Touch>>;

// Something that takes part in touch delivery: views, view controllers, windows and the
// application. A touch method that is not overridden hands the touches to the next responder.
// The chain runs view, superview ... (a controller's root view hands to its controller, which hands
// to the root view's superview), window, application.
class Responder {
public:
    virtual ~Responder() = default;

    virtual Responder* nextResponder() const;

    virtual void touchesBegan(const TouchSet& touches, const Event* event);
    virtual void touchesMoved(const TouchSet& touches, const Event* event);
    virtual void touchesEnded(const TouchSet& touches, const Event* event);
    virtual void touchesCancelled(const TouchSet& touches, const Event* event);

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    // Answers whether this responder is first responder afterwards.
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    static Responder* currentFirstResponder();

    // --- Gesture recognizers (views only: recognizers see the touches of their view's subtree) ----
    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestureRecognizers_; }

    // The controller whose root view this view is (set by the controller when it loads its view).
    static void setViewController(const View& view, const std::weak_ptr<ViewController>& controller);
    static std::shared_ptr<ViewController> viewControllerOf(const View& view);

private:
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;
};

} // namespace kit
