/*
 * Returns hits on subviews, and misses, unchanged; a hit on the view itself stands only if the
 * delegate answers true.
 */
#include "ui/TQTransView.h"

std::shared_ptr<kit::View> TQTransView::hitTest(kit::Point point, const kit::Event* event)
{
    auto hit = kit::View::hitTest(point, event);
    if (hit.get() != this)
        return hit;
    auto delegate = delegate_.lock();
    if (!delegate)
        return nullptr;
    auto keep = delegate->touchWithEvent(point, event);
    return keep.value_or(false) ? hit : nullptr;
}
