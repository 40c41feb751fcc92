/*
 * Declares the base for views that react to touches, with the bit masks it reports. Touches arrive
 * through the touches overrides, which drive the virtual tracking hooks and then send control
 * events; a registered target whose mask shares a bit with the sent events has its action run. A
 * subclass shapes the behaviour through the hooks and stateDidChange, and may send events of its
 * own, as DatePicker does with valueChanged. Instances must be owned by a shared_ptr, because
 * sending takes shared_from_this().
 */
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "kit/ui/View.h"

namespace kit {

class Touch;

// The platform's control state bits.
struct ControlState {
    // Zero is the absence of the other bits, so compare with ==; a test with & can't find it.
    static constexpr uint32_t normal = 0;
    static constexpr uint32_t highlighted = 1 << 0;
    static constexpr uint32_t disabled = 1 << 1;
    static constexpr uint32_t selected = 1 << 2;
};

// The platform's control event bits.
struct ControlEvents {
    static constexpr uint32_t touchDown = 1 << 0;
    static constexpr uint32_t touchDownRepeat = 1 << 1;
    static constexpr uint32_t touchDragInside = 1 << 2;
    static constexpr uint32_t touchDragOutside = 1 << 3;
    static constexpr uint32_t touchDragEnter = 1 << 4;
    static constexpr uint32_t touchDragExit = 1 << 5;
    static constexpr uint32_t touchUpInside = 1 << 6;
    static constexpr uint32_t touchUpOutside = 1 << 7;
    static constexpr uint32_t touchCancel = 1 << 8;
    static constexpr uint32_t valueChanged = 1 << 12;
    static constexpr uint32_t editingDidBegin = 1 << 16;
    static constexpr uint32_t editingChanged = 1 << 17;
    static constexpr uint32_t editingDidEnd = 1 << 18;
    static constexpr uint32_t editingDidEndOnExit = 1 << 19;
    // Covers bits 0 to 11; valueChanged, at bit 12, falls outside it.
    static constexpr uint32_t allTouchEvents = 0x0FFF;
    static constexpr uint32_t allEditingEvents = 0x000F0000;
    static constexpr uint32_t allEvents = 0xFFFFFFFF;
};

enum class ContentHorizontalAlignment { center, left, right, fill };
enum class ContentVerticalAlignment { center, top, bottom, fill };

// A view that tracks touches and sends actions for control events. A touch that lifts within 70
// points of the bounds counts as inside, as on the platform.
class Control : public View {
public:
    static constexpr double touchSlop = 70;
    using Action = std::function<void()>;

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    uint32_t state() const;
    // Turns false as soon as a begin or continue hook returns false, even while the finger is
    // still down.
    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

    ContentHorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment a);
    ContentVerticalAlignment contentVerticalAlignment() const { return vAlign_; }
    void setContentVerticalAlignment(ContentVerticalAlignment a);

    // Target-action: the action runs for any of `events`. Returns a token for removeTarget.
    uint64_t addTarget(Action action, uint32_t events);
    void removeTarget(uint64_t token);
    void removeAllTargets();
    // The events that have at least one action.
    uint32_t allControlEvents() const;
    void sendActionsForControlEvents(uint32_t events);

    // --- Tracking hooks ----------------------------------------------------------------------------
    virtual bool beginTrackingWithTouch(const Touch& touch, const Event* event);
    // Returning false ends the hooks for this touch: neither the end nor the cancel hook follows.
    virtual bool continueTrackingWithTouch(const Touch& touch, const Event* event);
    virtual void endTrackingWithTouch(const Touch* touch, const Event* event);
    virtual void cancelTrackingWithEvent(const Event* event);

    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesMoved(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesCancelled(const TouchSet& touches, const Event* event) override;

protected:
    friend class Creation;
    explicit Control(const Rect& frame = {});

    // Runs when enabled, selected or highlighted changes.
    virtual void stateDidChange()
    {
        // The setters call this after storing the new value, so state() is already current here.
        setNeedsLayout();
        setNeedsDisplay();
    }
    bool isInsideForTracking(Point p) const;

private:
    struct Target {
        uint64_t token;
        Action action;
        // Mask of ControlEvents bits; one bit shared with the sent events is enough to run the
        // action.
        uint32_t events;
    };
    // Kept in order of registration, which is also the order in which actions run.
    std::vector<Target> targets_;
    // Counts up and is not reused after a removal, so an old token can't remove a newer target.
    uint64_t nextToken_ = 1;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
    ContentHorizontalAlignment hAlign_ = ContentHorizontalAlignment::center;
    ContentVerticalAlignment vAlign_ = ContentVerticalAlignment::center;
};

} // namespace kit
