#pragma once

#include <functional>
#include <memory>

namespace kit {
class ScrollView;
class View;
class ViewController;
} // namespace kit

// Navigation and bottom bars that slide out of sight while the user scrolls a list down and come
// back when the user scrolls up, stops near the top, or reaches the top. A screen calls the steps
// from its scroll view's callbacks: autoHideNav and autoHideBottomBar on every scroll, the
// ...WhenEndDecelerating ones when the scroll view stops decelerating. While the navigation bar is
// out of sight a red strip covers the status bar.
//
// The bar is fully shown at y = 20 and hidden at y = -44; a bottom bar is shown at
// screen height - its height and hidden at the screen height.
class RZAutoHideNav {
public:
    // The values kept for a screen (made on first use, released with the screen).
    static RZAutoHideNav& of(const std::shared_ptr<kit::ViewController>& screen);

    void autoHideNav(kit::ScrollView& scrollView);
    void autoHideNavWhenEndDecelerating(kit::ScrollView& scrollView);
    void autoHideBottomBar(const std::shared_ptr<kit::View>& bar, kit::ScrollView& scrollView);
    void autoHideBottomBarWhenEndDecelerating(const std::shared_ptr<kit::View>& bar, kit::ScrollView& scrollView);
    void hideNavWithAnimation();
    void displayNavWhthAnimation();

    float lastOffsetY() const { return lastOffsetY_; }
    void setLastOffsetY(float y) { lastOffsetY_ = y; }
    bool animationExecuting() const { return animationExecuting_; }
    void setAnimationExecuting(bool value) { animationExecuting_ = value; }
    bool animationDisplayNav() const { return animationDisplayNav_; }
    void setAnimationDisplayNav(bool value) { animationDisplayNav_ = value; }
    float lastOffsetYForBottomBar() const { return lastOffsetYForBottomBar_; }
    void setLastOffsetYForBottomBar(float y) { lastOffsetYForBottomBar_ = y; }
    // The red strip (0, 0, screen width, 20), RGB 180,33,38 at alpha 0.9; made on first read.
    std::shared_ptr<kit::View> statusBarBackgroundView();
    void setStatusBarBackgroundView(std::shared_ptr<kit::View> view) { statusBarBackgroundView_ = std::move(view); }

    explicit RZAutoHideNav(std::weak_ptr<kit::ViewController> screen);

private:
    std::shared_ptr<kit::View> navigationBar() const;
    void addStrip();
    void removeStrip();
    void animateBar(const std::shared_ptr<kit::View>& bar, double y, double duration,
                    std::function<void()> done = nullptr);

    std::weak_ptr<kit::ViewController> screen_;
    float lastOffsetY_ = 0;
    bool animationExecuting_ = false;
    bool animationDisplayNav_ = false;
    float lastOffsetYForBottomBar_ = 0;
    std::shared_ptr<kit::View> statusBarBackgroundView_;
};
