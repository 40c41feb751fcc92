#pragma once

#include "kit/graphics/Geometry.h"

namespace kit {
class View;
}

// Frame and centre shortcuts for any view. Each reading answers one value of the frame or centre;
// each setting changes only that value and keeps the others (setting the width keeps the origin,
// setting the right edge moves the view).
namespace ViewFrame {

double left(const kit::View& view);
void setLeft(kit::View& view, double x);
double top(const kit::View& view);
void setTop(kit::View& view, double y);
// frame x + width; setting it moves the view so that its right edge lands there.
double right(const kit::View& view);
void setRight(kit::View& view, double right);
double bottom(const kit::View& view);
void setBottom(kit::View& view, double bottom);
double centerX(const kit::View& view);
void setCenterX(kit::View& view, double x);
double centerY(const kit::View& view);
void setCenterY(kit::View& view, double y);
double width(const kit::View& view);
void setWidth(kit::View& view, double width);
double height(const kit::View& view);
void setHeight(kit::View& view, double height);
kit::Point origin(const kit::View& view);
void setOrigin(kit::View& view, kit::Point origin);
kit::Size size(const kit::View& view);
void setSize(kit::View& view, kit::Size size);

} // namespace ViewFrame
