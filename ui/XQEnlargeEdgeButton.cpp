/*
 * Grows a button's touch area without changing its frame: the setters store four lengths,
 * enlargedRect adds them to the bounds, and hitTest answers from that rectangle.
 */
#include "ui/XQEnlargeEdgeButton.h"

std::shared_ptr<XQEnlargeEdgeButton> XQEnlargeEdgeButton::buttonWithType(Type type)
{
    return kit::create<XQEnlargeEdgeButton>(kit::Rect{}, type);
}

XQEnlargeEdgeButton::XQEnlargeEdgeButton(const kit::Rect& frame, Type type) : kit::Button(frame, type) {}

void XQEnlargeEdgeButton::setEnlargeEdge(double size)
{
    setEnlargeEdgeWithTop(size, size, size, size);
}

void XQEnlargeEdgeButton::setEnlargeEdgeWithTop(double top, double right, double bottom, double left)
{
    top_ = static_cast<float>(top);
    right_ = static_cast<float>(right);
    bottom_ = static_cast<float>(bottom);
    left_ = static_cast<float>(left);
    enlarged_ = true;
}

kit::Rect XQEnlargeEdgeButton::enlargedRect() const
{
    const kit::Rect b = bounds();
    if (!enlarged_)
        return b;
    // The origin moves out by left and top while the size takes both sides: a 20 by 20 button
    // enlarged by 10 gives {-10, -10, 40, 40}.
    return {b.x() - left_, b.y() - top_, b.width() + left_ + right_, b.height() + top_ + bottom_};
}

std::shared_ptr<kit::View> XQEnlargeEdgeButton::hitTest(kit::Point point, const kit::Event* event)
{
    const kit::Rect rect = enlargedRect();
    // Four lengths of zero end up here too, since the rectangle then equals the bounds.
    if (rect == bounds() || isHidden())
        return kit::Button::hitTest(point, event);
    return rect.contains(point) ? shared_from_this() : nullptr;
}
