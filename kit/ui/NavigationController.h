#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "kit/ui/ViewController.h"

namespace kit {

class NavigationBar;
class NavigationController;
class ScreenEdgePanGestureRecognizer;
class GestureRecognizer;

class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void willShowViewController(NavigationController& nav, ViewController& controller, bool animated)
    {
        (void)nav;
        (void)controller;
        (void)animated;
    }
    virtual void didShowViewController(NavigationController& nav, ViewController& controller, bool animated)
    {
        (void)nav;
        (void)controller;
        (void)animated;
    }
};

// A stack of controllers with a navigation bar. Pushes and pops change the stack at once; the
// transition on screen starts on the next run-loop pass (so a caller may still adjust the bar),
// in this order: the delegate's willShow, the old top's viewWillDisappear, the new top's
// viewWillAppear, the animation (0.35 s when animated), the old top's viewDidDisappear, the new
// top's viewDidAppear, the delegate's didShow. A left-edge swipe pops interactively: the old top
// follows the finger; lifting it past half the width, or flicking right, completes the pop,
// otherwise it is cancelled and the old top appears again.
class NavigationController : public ViewController {
public:
    static constexpr double transitionDuration = 0.35;

    ~NavigationController() override;
    // The platform's initWithRootViewController: call it once after making the controller.
    virtual void initWithRootViewController(const std::shared_ptr<ViewController>& root);
    template <class T = NavigationController>
    static std::shared_ptr<T> makeWithRootViewController(const std::shared_ptr<ViewController>& root)
    {
        auto nav = kit::create<T>();
        nav->initWithRootViewController(root);
        return nav;
    }

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return childViewControllers(); }
    virtual void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated);
    std::shared_ptr<ViewController> topViewController() const;
    // The presented controller of the top one when it presents, else the top one.
    std::shared_ptr<ViewController> visibleViewController() const;

    virtual void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    // Runs `completion` once the push's animations have ended (at once when nothing animates).
    void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                            std::function<void()> completion);
    virtual std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    virtual std::vector<std::shared_ptr<ViewController>> popToViewController(
        const std::shared_ptr<ViewController>& controller, bool animated);
    virtual std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);

    std::weak_ptr<NavigationControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    std::shared_ptr<NavigationBar> navigationBar();
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    std::shared_ptr<View> toolbar();
    bool isToolbarHidden() const { return toolbarHidden_; }
    void setToolbarHidden(bool hidden, bool animated = false);

    // The left-edge pan that pops; its delegate may be replaced (null restores the built-in checks).
    std::shared_ptr<ScreenEdgePanGestureRecognizer> interactivePopGestureRecognizer();

    // A transition is running (animated or interactive).
    bool isTransitioning() const { return transitioning_; }

    std::vector<std::shared_ptr<ViewController>> appearanceChildren() const override;
    uint32_t supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override;

protected:
    friend class Creation;
    NavigationController();

    void loadView() override;
    void viewDidLayoutSubviews() override {}

private:
    enum class Kind { push, pop };
    void scheduleTransition(bool animated);
    void runTransition();
    void finishTransition(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
                          bool animated, bool appearanceRunning);
    void showBarItems();
    void layoutContent(const std::shared_ptr<ViewController>& controller);
    Rect contentFrame() const;
    void updateBottomBar(const std::shared_ptr<ViewController>& to);
    void handleEdgePan(GestureRecognizer& recognizer);
    void beginInteractivePop();
    void updateInteractivePop(double progress);
    void endInteractivePop(bool complete, double progress);
    void placeBar();

    std::weak_ptr<NavigationControllerDelegate> delegate_;
    std::shared_ptr<NavigationBar> bar_;
    std::shared_ptr<View> toolbar_;
    std::shared_ptr<ScreenEdgePanGestureRecognizer> popRecognizer_;
    std::shared_ptr<class GestureRecognizerDelegate> builtInPopDelegate_;
    std::shared_ptr<ViewController> shown_; // whose view is on screen
    bool barHidden_ = false;
    bool toolbarHidden_ = true;
    bool transitionScheduled_ = false;
    bool transitioning_ = false;
    bool scheduledAnimated_ = false;
    std::vector<std::function<void()>> pushCompletions_;
    // Interactive pop.
    std::shared_ptr<ViewController> interactiveFrom_;
    std::shared_ptr<ViewController> interactiveTo_;
    std::shared_ptr<TransitionCoordinator> interactiveCoordinator_;
    bool barHiddenBeforeInteractive_ = false;
};

} // namespace kit
