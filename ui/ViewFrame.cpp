/*
 * Reads a view's geometry afresh on each call and keeps no state of its own. The frame setters
 * copy the frame, change the copy and hand it back in one setFrame call, while the two centre
 * setters go through setCenter.
 */
#include "ui/ViewFrame.h"

#include "kit/ui/View.h"

namespace ViewFrame {

double left(const kit::View& view)
{
    return view.frame().origin.x;
}
double top(const kit::View& view)
{
    return view.frame().origin.y;
}
double right(const kit::View& view)
{
    return view.frame().origin.x + view.frame().size.width;
}
double bottom(const kit::View& view)
{
    return view.frame().origin.y + view.frame().size.height;
}
double centerX(const kit::View& view)
{
    return view.center().x;
}
double centerY(const kit::View& view)
{
    return view.center().y;
}
double width(const kit::View& view)
{
    return view.frame().size.width;
}
double height(const kit::View& view)
{
    return view.frame().size.height;
}
kit::Point origin(const kit::View& view)
{
    return view.frame().origin;
}
kit::Size size(const kit::View& view)
{
    return view.frame().size;
}

void setLeft(kit::View& view, double x)
{
    auto frame = view.frame();
    frame.origin.x = x;
    view.setFrame(frame);
}

void setTop(kit::View& view, double y)
{
    auto frame = view.frame();
    frame.origin.y = y;
    view.setFrame(frame);
}

// Works from the current width: a right edge of 300 with a width of 80 gives x = 220. When both
// change, set the width first, or the edge moves again.
void setRight(kit::View& view, double right)
{
    auto frame = view.frame();
    frame.origin.x = right - frame.size.width;
    view.setFrame(frame);
}

// Likewise uses the current height: bottom 500 with height 120 gives y = 380.
void setBottom(kit::View& view, double bottom)
{
    auto frame = view.frame();
    frame.origin.y = bottom - frame.size.height;
    view.setFrame(frame);
}

void setCenterX(kit::View& view, double x)
{
    view.setCenter({x, view.center().y});
}
void setCenterY(kit::View& view, double y)
{
    view.setCenter({view.center().x, y});
}

// The left edge stays, so right and centre shift: at x = 20, widening 100 to 160 moves the right
// edge from 120 to 180.
void setWidth(kit::View& view, double width)
{
    auto frame = view.frame();
    frame.size.width = width;
    view.setFrame(frame);
}

void setHeight(kit::View& view, double height)
{
    auto frame = view.frame();
    frame.size.height = height;
    view.setFrame(frame);
}

void setOrigin(kit::View& view, kit::Point origin)
{
    auto frame = view.frame();
    frame.origin = origin;
    view.setFrame(frame);
}

void setSize(kit::View& view, kit::Size size)
{
    auto frame = view.frame();
    frame.size = size;
    view.setFrame(frame);
}

} // namespace ViewFrame
