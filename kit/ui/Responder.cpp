/*
 * Passes touches along a chain of responders, tracks the one first responder, and keeps the link
 * from a root view to its controller. An unhandled touch climbs through nextResponder, which looks
 * a view up in the controller map before trying its superview. Gesture recognizers are attached to
 * and detached from views here, so that each sits in one view's list. Touch positions are stored
 * in window coordinates and converted when asked for.
 */
#include "kit/ui/Responder.h"

#include <algorithm>
#include <unordered_map>

#include "kit/ui/Event.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {

Responder* gFirstResponder = nullptr;

// Keyed by the view's address and holding weak pointers, so an entry keeps neither the view nor
// the controller alive.
std::unordered_map<const View*, std::weak_ptr<ViewController>>& controllers()
{
    static std::unordered_map<const View*, std::weak_ptr<ViewController>> map;
    return map;
}

} // namespace

void Responder::setViewController(const View& view, const std::weak_ptr<ViewController>& controller)
{
    // An empty weak pointer counts as expired too, so passing one removes the view's entry.
    if (controller.expired())
        controllers().erase(&view);
    else
        controllers()[&view] = controller;
}

std::shared_ptr<ViewController> Responder::viewControllerOf(const View& view)
{
    auto it = controllers().find(&view);
    if (it == controllers().end())
        return nullptr;
    auto c = it->second.lock();
    // An entry counts only while its controller lives and still has this very view as its loaded
    // root; otherwise the view is treated as having no controller.
    if (!c || !c->isViewLoaded() || c->view().get() != &view)
        return nullptr;
    return c;
}

Responder* Responder::nextResponder() const
{
    auto* view = dynamic_cast<const View*>(this);
    if (!view)
        return nullptr;
    if (auto c = viewControllerOf(*view))
        return c.get();
    if (auto s = view->superview())
        return s.get();
    return nullptr;
}

void Responder::touchesBegan(const TouchSet& touches, const Event* event)
{
    if (auto* n = nextResponder())
        n->touchesBegan(touches, event);
}

void Responder::touchesMoved(const TouchSet& touches, const Event* event)
{
    if (auto* n = nextResponder())
        n->touchesMoved(touches, event);
}

void Responder::touchesEnded(const TouchSet& touches, const Event* event)
{
    if (auto* n = nextResponder())
        n->touchesEnded(touches, event);
}

void Responder::touchesCancelled(const TouchSet& touches, const Event* event)
{
    if (auto* n = nextResponder())
        n->touchesCancelled(touches, event);
}

bool Responder::becomeFirstResponder()
{
    if (gFirstResponder == this)
        return true;
    if (!canBecomeFirstResponder())
        return false;
    // The current holder is asked only after this responder has agreed, so a refusal on either
    // side leaves the first responder unchanged.
    if (gFirstResponder && !gFirstResponder->resignFirstResponder())
        return false;
    gFirstResponder = this;
    return true;
}

bool Responder::resignFirstResponder()
{
    // Not being first responder counts as success: there is nothing to give up.
    if (gFirstResponder != this)
        return true;
    if (!canResignFirstResponder())
        return false;
    gFirstResponder = nullptr;
    return true;
}

bool Responder::isFirstResponder() const
{
    return gFirstResponder == this;
}

Responder* Responder::currentFirstResponder()
{
    return gFirstResponder;
}

void Responder::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer)
{
    if (!recognizer)
        return;
    auto* view = dynamic_cast<View*>(this);
    if (!view)
        return;
    if (!view->isSetUp())
        Creation::fail("a gesture recognizer was added before set-up: add it in setup(), not in a constructor",
                       typeid(*view));
    // Must come before attaching, because removal from the old view clears the recognizer's view.
    if (auto old = recognizer->view(); old && old.get() != view)
        old->removeGestureRecognizer(recognizer);
    if (std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer) != gestureRecognizers_.end())
        return;
    recognizer->attachToView(view->weak_from_this());
    gestureRecognizers_.push_back(std::move(recognizer));
}

void Responder::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer)
{
    auto it = std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer);
    if (it == gestureRecognizers_.end())
        return;
    // Detached before the erase: the reference may point into this very list, where erasing would
    // shift or destroy what it names.
    recognizer->attachToView({});
    gestureRecognizers_.erase(it);
}

// --- Touch and event --------------------------------------------------------------------------------

Point Touch::locationInView(const View* view) const
{
    if (!view)
        return location_;
    return view->convertPointFromView(location_, nullptr);
}

Point Touch::previousLocationInView(const View* view) const
{
    if (!view)
        return previous_;
    return view->convertPointFromView(previous_, nullptr);
}

void Touch::moveTo(Point windowLocation, double timestamp)
{
    // Saved before the overwrite: a move from (10, 10) to (14, 10) leaves (10, 10) as the previous
    // location.
    previous_ = location_;
    location_ = windowLocation;
    timestamp_ = timestamp;
    if (phase_ == Phase::began && previous_ == Point{} && timestamp == timestamp_)
        previous_ = location_;
}

TouchSet Event::touchesForView(const View* view) const
{
    TouchSet out;
    for (const auto& t : all_) {
        auto v = t->view();
        // Touches on subviews count as well; a touch without a view is left out.
        if (v && (v.get() == view || v->isDescendantOfView(view)))
            out.push_back(t);
    }
    return out;
}

} // namespace kit
