/*
 * Passes the rotation questions on to the visible screen, with fallbacks when there is none, and
 * turns the swipe-back gesture off before each push. It also offers a search for the thin line
 * image inside a bar's view tree.
 */
#include "ui/RZNavigationBaseViewController.h"

#include "kit/ui/AlertController.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/View.h"

namespace {

constexpr uint32_t kPortraitAndLandscapeLeft = kit::InterfaceOrientationMask::portrait |
                                               kit::InterfaceOrientationMask::landscapeLeft;

} // namespace

void RZNavigationBaseViewController::viewDidLoad()
{
    kit::NavigationController::viewDidLoad();
    view()->setBackgroundColor(kit::Color::whiteColor());
}

void RZNavigationBaseViewController::pushViewController(const std::shared_ptr<kit::ViewController>& controller,
                                                        bool animated)
{
    interactivePopGestureRecognizer()->setEnabled(false);
    kit::NavigationController::pushViewController(controller, animated);
}

uint32_t RZNavigationBaseViewController::supportedInterfaceOrientations() const
{
    auto visible = visibleViewController();
    // An alert is not asked for its own orientations; the fixed mask answers for it.
    // shouldAutorotate makes no such exception and asks the alert too.
    if (!visible || dynamic_cast<kit::AlertController*>(visible.get()))
        return kPortraitAndLandscapeLeft;
    return visible->supportedInterfaceOrientations();
}

bool RZNavigationBaseViewController::shouldAutorotate() const
{
    auto visible = visibleViewController();
    return visible ? visible->shouldAutorotate() : true;
}

std::shared_ptr<kit::ImageView> RZNavigationBaseViewController::findHairlineImageViewUnder(
    const std::shared_ptr<kit::View>& view)
{
    if (!view)
        return nullptr;
    if (auto image = std::dynamic_pointer_cast<kit::ImageView>(view); image && view->bounds().height() <= 1.0)
        return image;
    for (const auto& sub : view->subviews()) {
        if (auto found = findHairlineImageViewUnder(sub))
            return found;
    }
    return nullptr;
}
