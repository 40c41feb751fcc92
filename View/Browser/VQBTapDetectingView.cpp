/*
 * Turns the end of a touch into a delegate call chosen by the touch's tap count, without gesture
 * recognisers. Nothing waits for further taps, so a double tap arrives as a single tap first and
 * then as a double one.
 */
#include "View/Browser/VQBTapDetectingView.h"

#include "kit/ui/Event.h"

std::shared_ptr<VQBTapDetectingView> VQBTapDetectingView::create(const kit::Rect& frame)
{
    return kit::create<VQBTapDetectingView>(frame);
}

void VQBTapDetectingView::setup()
{
    kit::View::setup();
    setUserInteractionEnabled(true);
}

void VQBTapDetectingView::touchesEnded(const kit::TouchSet& touches, const kit::Event* event)
{
    // Only the first touch of the set is looked at; an empty set or a null entry skips straight to
    // the base class.
    if (!touches.empty() && touches.front()) {
        const kit::Touch& touch = *touches.front();
        switch (touch.tapCount()) {
        case 1: handleSingleTap(touch); break;
        case 2: handleDoubleTap(touch); break;
        case 3: handleTripleTap(touch); break;
        // Takes the remaining counts, such as 4 or 0; no press duration is measured.
        default: handleLongTap(touch); break;
        }
    }
    // Runs in all cases, after the delegate call, so the base class still sees the touch.
    kit::View::touchesEnded(touches, event);
}

void VQBTapDetectingView::handleSingleTap(const kit::Touch& touch)
{
    if (auto delegate = tapDelegate_.lock())
        delegate->singleTapDetected(*this, touch);
}

void VQBTapDetectingView::handleDoubleTap(const kit::Touch& touch)
{
    if (auto delegate = tapDelegate_.lock())
        delegate->doubleTapDetected(*this, touch);
}

void VQBTapDetectingView::handleTripleTap(const kit::Touch& touch)
{
    if (auto delegate = tapDelegate_.lock())
        delegate->tripleTapDetected(*this, touch);
}

void VQBTapDetectingView::handleLongTap(const kit::Touch& touch)
{
    if (auto delegate = tapDelegate_.lock())
        delegate->longTapDetected(*this, touch);
}
