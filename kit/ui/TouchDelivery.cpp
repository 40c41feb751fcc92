// Touch delivery: hit testing, gesture recognizers first, then the responder chain of the touched
// view; recognizers that win cancel the touches in their views.

#include <algorithm>
#include <map>

#include "kit/ui/Event.h"
#include "kit/ui/GestureArena.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {

// What a touch's view has been told so far. A view gets later phases only after its began, and
// nothing more once the touch is cancelled for it.
struct TouchRecord {
    bool viewBegan = false;
    bool viewCancelled = false;
};

// State shared by all windows and kept between events. Participants are held strongly until
// sweep() lets them go. The touch records are keyed by address, so they must be erased when a
// touch ends, or a new touch at the same address could find an old record.
struct Arena {
    std::vector<std::shared_ptr<GestureRecognizer>> participants;
    std::map<const Touch*, TouchRecord> touches;
    const Event* currentEvent = nullptr;
};

Arena& arena()
{
    static Arena a;
    return a;
}

} // namespace

namespace gesture_arena {

// Answers a copy, so a caller can loop over it while recognizers join or leave.
std::vector<std::shared_ptr<GestureRecognizer>> participants()
{
    return arena().participants;
}

// A recognizer that follows two fingers is offered once per touch but enters the list once, in
// order of first arrival.
void join(const std::shared_ptr<GestureRecognizer>& r)
{
    auto& list = arena().participants;
    if (std::find(list.begin(), list.end(), r) == list.end())
        list.push_back(r);
}

// Takes the recognizer's touches away from their views. Since recognizers run before views within
// a phase, one that wins during began leaves the view without any call for that touch: the record
// is marked, and toViews() then skips it.
void cancelViewTouches(GestureRecognizer& recognizer)
{
    for (const auto& t : recognizer.trackedTouches()) {
        auto& rec = arena().touches[t.get()];
        if (rec.viewCancelled)
            continue;
        // Set before the view is called, so a nested cancel of the same touch does not reach the
        // view twice.
        rec.viewCancelled = true;
        if (!rec.viewBegan)
            continue;
        if (auto v = t->view()) {
            TouchSet one{t};
            v->touchesCancelled(one, arena().currentEvent);
        }
    }
}

// A failure may free recognizers that were waiting for it, so each waiting participant is asked to
// decide again.
void failed(GestureRecognizer&)
{
    for (const auto& r : participants())
        if (r->isWaitingForFailure())
            r->resolveWaiting();
}

// Drops recognizers that are finished and have no finger left down. A finished one with a live
// touch stays until that touch ends or is cancelled.
void sweep()
{
    auto& list = arena().participants;
    std::vector<std::shared_ptr<GestureRecognizer>> done;
    std::erase_if(list, [&](const auto& r) {
        bool live = std::any_of(r->trackedTouches().begin(), r->trackedTouches().end(), [](const auto& t) {
            return t->phase() != Touch::Phase::ended && t->phase() != Touch::Phase::cancelled;
        });
        if (r->isFinished() && !live) {
            done.push_back(r);
            return true;
        }
        return false;
    });
    // Reset runs after the list has been edited, so whatever it triggers cannot disturb the erase.
    for (const auto& r : done)
        r->reset();
}

} // namespace gesture_arena

namespace {

// Collects from the touched view up to the root, so the deepest view's recognizers come first.
// Disabled ones and those whose delegate declines the touch are left out; a null hit gives an
// empty list.
std::vector<std::shared_ptr<GestureRecognizer>> recognizersFor(const std::shared_ptr<View>& hit, const Touch& touch)
{
    std::vector<std::shared_ptr<GestureRecognizer>> out;
    for (auto v = hit; v; v = v->superview()) {
        for (const auto& r : v->gestureRecognizers()) {
            if (!r->isEnabled())
                continue;
            if (auto d = r->delegate().lock(); d && !d->shouldReceiveTouch(*r, touch))
                continue;
            out.push_back(r);
        }
    }
    return out;
}

using Phase = Touch::Phase;

void toRecognizers(const TouchSet& touches, Phase phase, const Event& event)
{
    // Each recognizer gets the touches of this phase that it follows, in one call.
    std::vector<std::pair<std::shared_ptr<GestureRecognizer>, TouchSet>> calls;
    for (const auto& t : touches) {
        for (const auto& r : t->gestureRecognizers()) {
            auto it = std::find_if(calls.begin(), calls.end(), [&](const auto& c) { return c.first == r; });
            if (it == calls.end())
                calls.push_back({r, TouchSet{t}});
            else
                it->second.push_back(t);
        }
    }
    for (auto& [r, set] : calls) {
        // The state is read just before the call, because a recognizer earlier in this loop may
        // have changed it.
        bool live = r->state() == GestureRecognizer::State::possible || r->isActive();
        if (!live)
            continue;
        switch (phase) {
        case Phase::began: r->touchesBegan(set, event); break;
        case Phase::moved:
        case Phase::stationary: r->touchesMoved(set, event); break;
        case Phase::ended: r->touchesEnded(set, event); break;
        case Phase::cancelled: r->touchesCancelled(set, event); break;
        }
    }
}

void toViews(const TouchSet& touches, Phase phase, const Event& event)
{
    std::vector<std::pair<std::shared_ptr<View>, TouchSet>> calls;
    for (const auto& t : touches) {
        auto& rec = arena().touches[t.get()];
        if (rec.viewCancelled)
            continue;
        auto v = t->view();
        if (!v)
            continue;
        // Only began opens the way to the view; a later phase without it is dropped.
        if (phase == Phase::began)
            rec.viewBegan = true;
        else if (!rec.viewBegan)
            continue;
        auto it = std::find_if(calls.begin(), calls.end(), [&](const auto& c) { return c.first == v; });
        if (it == calls.end())
            calls.push_back({v, TouchSet{t}});
        else
            it->second.push_back(t);
    }
    for (auto& [v, set] : calls) {
        switch (phase) {
        case Phase::began: v->touchesBegan(set, &event); break;
        case Phase::moved:
        case Phase::stationary: v->touchesMoved(set, &event); break;
        case Phase::ended: v->touchesEnded(set, &event); break;
        case Phase::cancelled: v->touchesCancelled(set, &event); break;
        }
    }
}

} // namespace

void deliverTouchEvent(Window& window, const Event& event)
{
    // Handlers may release the window, so it is held until delivery ends.
    auto keepWindow = std::static_pointer_cast<Window>(window.shared_from_this());
    arena().currentEvent = &event;
    TouchSet byPhase[5];
    for (const auto& t : event.allTouches()) {
        // The view and its recognizers are chosen once, at began; a finger that slides off the
        // view still reports to it.
        if (t->phase() == Phase::began) {
            auto hit = window.hitTest(t->windowLocation(), &event);
            t->setView(hit);
            t->setWindow(keepWindow);
            t->mutableRecognizers() = recognizersFor(hit, *t);
            for (const auto& r : t->gestureRecognizers())
                gesture_arena::join(r);
            arena().touches[t.get()] = {};
        }
        byPhase[int(t->phase())].push_back(t);
    }
    // Stationary touches are sorted but not delivered, so a resting finger causes no calls.
    for (Phase phase : {Phase::began, Phase::moved, Phase::ended, Phase::cancelled}) {
        const TouchSet& set = byPhase[int(phase)];
        if (set.empty())
            continue;
        toRecognizers(set, phase, event);
        toViews(set, phase, event);
    }
    // Erased only after both deliveries, which still need the records for the final phase.
    for (Phase phase : {Phase::ended, Phase::cancelled})
        for (const auto& t : byPhase[int(phase)])
            arena().touches.erase(t.get());
    gesture_arena::sweep();
    arena().currentEvent = nullptr;
}

} // namespace kit
