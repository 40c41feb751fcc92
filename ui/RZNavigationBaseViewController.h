#pragma once

#include <cstdint>
#include <memory>

#include "kit/ui/NavigationController.h"

namespace kit {
class ImageView;
class View;
} // namespace kit

// The base of the application's navigation controllers: a white background, the swipe-back
// gesture switched off at every push (the pushed base screen switches it on again once it has
// appeared), and orientation decided by the visible screen.
class RZNavigationBaseViewController : public kit::NavigationController {
public:
    using kit::NavigationController::pushViewController;
    void pushViewController(const std::shared_ptr<kit::ViewController>& controller, bool animated) override;

    // The visible screen's answer; portrait and landscape-left (18) while an alert is visible or
    // nothing is.
    uint32_t supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override;

    // The bar's hairline: the view itself when it is an image view at most 1 point high, else the
    // first such view among its subviews (depth first, in order), else none.
    static std::shared_ptr<kit::ImageView> findHairlineImageViewUnder(const std::shared_ptr<kit::View>& view);

protected:
    friend class kit::Creation;

    void viewDidLoad() override;
    void didReceiveMemoryWarning() override {}
};
