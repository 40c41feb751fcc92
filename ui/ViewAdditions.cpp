#include "ui/ViewAdditions.h"

#include "kit/ui/Responder.h"
#include "kit/ui/Screen.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewAnimation.h"
#include "kit/ui/ViewController.h"

namespace ViewAdditions {

kit::Color borderColor(const kit::View& view)
{
    return view.layer().borderColor();
}

void setBorderColor(kit::View& view, const kit::Color& color)
{
    view.layer().setBorderWidth(1.0);
    view.layer().setBorderColor(color);
}

std::shared_ptr<kit::ViewController> viewController(const kit::View& view)
{
    for (const kit::View* v = &view; v;) {
        if (auto controller = kit::Responder::viewControllerOf(*v))
            return controller;
        auto superview = v->superview();
        v = superview.get();
    }
    return nullptr;
}

bool isDisplayedInScreen(const std::shared_ptr<kit::View>& view)
{
    if (!view)
        return false;
    const kit::Rect screen = kit::Screen::mainScreen().bounds();
    // Where the view lies in the window's (the screen's) coordinates. Reading its frame as if it
    // were in the window's space and converting that into the view's own space would cancel the
    // view's position out, so that a view far off the screen would count as shown.
    if (view->isHidden() || !view->superview())
        return false;
    const kit::Rect rect = view->convertRect(view->bounds(), nullptr);
    if (rect.isEmpty() || rect.isNull())
        return false;
    if (rect.size.width == 0 || rect.size.height == 0)
        return false;
    const kit::Rect common = rect.intersection(screen);
    return !common.isEmpty() && !common.isNull();
}

void setHiddenAnimated(const std::shared_ptr<kit::View>& view, bool hidden, double delay, double duration)
{
    if (!view)
        return;
    std::weak_ptr<kit::View> weak = view;
    kit::ViewAnimation::animateWithDuration(
        duration, delay, kit::ViewAnimationOptions::none,
        [view, hidden] {
            view->setAlpha(0);
            if (!hidden) {
                view->setHidden(false);
                view->setAlpha(1);
            }
        },
        [weak, hidden](bool) {
            if (auto v = weak.lock())
                v->setHidden(hidden);
        });
}

} // namespace ViewAdditions
