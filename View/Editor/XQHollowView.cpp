#include "View/Editor/XQHollowView.h"

#include <cmath>

#include "core/XQTheme.h"
#include "kit/graphics/Path.h"
#include "kit/ui/ShapeLayer.h"

namespace {

// Covers the bounds except the hole (even-odd of the two rectangles).
void maskOutHole(kit::View& view, const kit::Rect& hole)
{
    kit::Path path;
    path.addRect(view.bounds());
    kit::Rect open = hole.intersection(view.bounds());
    if (std::isfinite(open.origin.x) && open.size.width > 0 && open.size.height > 0)
        path.addRect(open);
    auto shape = kit::ShapeLayer::create();
    shape->setFrame(view.bounds());
    shape->setFillRule(kit::FillRule::evenOdd);
    shape->setFillColor(kit::Color::blackColor());
    shape->setPath(path);
    view.layer().setMask(shape);
}

} // namespace

std::shared_ptr<XQHollowView> XQHollowView::initWithFrame(const kit::Rect& frame, const kit::Rect& hollow)
{
    return kit::create<XQHollowView>(frame, hollow);
}

void XQHollowView::setup()
{
    kit::BlurView::setup();
    // The dark style: what lies below, blurred under a dark veil. Live: the blur is taken of what
    // lies beneath the overlay in its window before each frame, so it follows the picture as it is
    // zoomed, dragged or changed, wherever the overlay reaches past its superview.
    setBlurTintColor(XQTheme::black.withAlpha(0.7));
    setLive(true);
    maskOutHole(*this, hollowFrame_);
}

std::shared_ptr<kit::View> XQHollowView::hitTest(kit::Point point, const kit::Event* event)
{
    auto hit = kit::BlurView::hitTest(point, event);
    return hit.get() == this ? nullptr : hit;
}

std::shared_ptr<XQHollowView_7> XQHollowView_7::initWithFrame(const kit::Rect& frame, const kit::Rect& hollow)
{
    return kit::create<XQHollowView_7>(frame, hollow);
}

void XQHollowView_7::setup()
{
    kit::View::setup();
    setAlpha(0.85);
    setBackgroundColor(XQTheme::black);
    setUserInteractionEnabled(false);
    maskOutHole(*this, hollowFrame_);
}

std::shared_ptr<kit::View> XQHollowView_7::hitTest(kit::Point point, const kit::Event* event)
{
    auto hit = kit::View::hitTest(point, event);
    return hit.get() == this ? nullptr : hit;
}
