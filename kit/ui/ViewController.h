#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/base/Create.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Responder.h"
#include "kit/ui/TabBarItem.h"
#include "kit/ui/TransitionCoordinator.h"

namespace kit {

class NavigationController;
class TabBarController;
class TabBarItem;
class View;

enum class StatusBarStyle { defaultStyle = 0, lightContent = 1 };

// The platform's orientation mask bits.
struct InterfaceOrientationMask {
    static constexpr uint32_t portrait = 1 << 1;
    static constexpr uint32_t portraitUpsideDown = 1 << 2;
    static constexpr uint32_t landscapeRight = 1 << 3;
    static constexpr uint32_t landscapeLeft = 1 << 4;
    static constexpr uint32_t landscape = landscapeLeft | landscapeRight;
    static constexpr uint32_t all = portrait | portraitUpsideDown | landscape;
    static constexpr uint32_t allButUpsideDown = portrait | landscape;
};

enum class ModalPresentationStyle { fullScreen, overFullScreen, overCurrentContext, currentContext };
enum class ModalTransitionStyle { coverVertical, crossDissolve };

// One screen: owns a view that it loads on first use, hears when it appears and disappears, holds
// its navigation and tab bar items, may contain children and present other controllers.
//
// Appearance callbacks come in the platform's order and never twice in a row for the same state:
// will appear, did appear, will disappear, did disappear. Containers pass them on to the children
// that show (a navigation controller to its top controller, a tab bar controller to its selected one).
//
// Controllers are made by kit::create (kit/base/Create.h), which runs setup() once the controller
// is in its shared_ptr.
class ViewController : public Responder, public std::enable_shared_from_this<ViewController> {
public:
    static std::shared_ptr<ViewController> create() { return kit::create<ViewController>(); }
    ~ViewController() override;

    // --- View --------------------------------------------------------------------------------------
    // Loads the view first when needed (loadView, then viewDidLoad).
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(std::shared_ptr<View> view);
    void loadViewIfNeeded() { (void)view(); }

    const std::string& title() const { return title_; }
    // Also becomes the navigation item's title and the tab bar item's title.
    virtual void setTitle(std::string title);

    NavigationItem& navigationItem() { return navigationItem_; }
    std::shared_ptr<TabBarItem> tabBarItem();
    void setTabBarItem(std::shared_ptr<TabBarItem> item);
    bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
    void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }
    bool automaticallyAdjustsScrollViewInsets() const { return automaticallyAdjustsScrollViewInsets_; }
    void setAutomaticallyAdjustsScrollViewInsets(bool value) { automaticallyAdjustsScrollViewInsets_ = value; }

    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::defaultStyle; }
    virtual bool prefersStatusBarHidden() const { return false; }
    virtual uint32_t supportedInterfaceOrientations() const { return InterfaceOrientationMask::allButUpsideDown; }
    virtual bool shouldAutorotate() const { return true; }

    // --- Containment -------------------------------------------------------------------------------
    std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    // willMoveToParentViewController runs for the child; the caller adds the child's view and then
    // calls didMoveToParentViewController.
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    // didMoveToParentViewController(null) runs; call willMoveToParentViewController(null) first.
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController* parent) { (void)parent; }
    virtual void didMoveToParentViewController(ViewController* parent) { (void)parent; }
    // Swaps two children of this controller: `to`'s view takes `from`'s place in `from`'s superview
    // and `from`'s view leaves it. A shown container sends both children their appearance calls
    // (`from` disappears, `to` appears). Both must be children of this controller; otherwise
    // nothing changes and the completion hears false. Without animations (duration 0, the only
    // kind offered) the swap is immediate and `completion(true)` runs before the call returns.
    void transitionFromViewController(const std::shared_ptr<ViewController>& from,
                                      const std::shared_ptr<ViewController>& to, double duration,
                                      const std::function<void(bool finished)>& completion);

    // The nearest navigation / tab bar controller among this controller and its ancestors.
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;

    // --- Presentation ------------------------------------------------------------------------------
    ModalPresentationStyle modalPresentationStyle = ModalPresentationStyle::fullScreen;
    ModalTransitionStyle modalTransitionStyle = ModalTransitionStyle::coverVertical;

    // Shows `controller` over this one (over the root-most controller of this one's chain). Refused
    // with a log line while another presentation or dismissal runs or something is already presented.
    void presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                               std::function<void()> completion = nullptr);
    // Dismisses what this controller presents, or this controller when it is presented.
    void dismissViewController(bool animated, std::function<void()> completion = nullptr);
    // Shows `controller` the way this controller's container shows a new screen: pushed, animated,
    // on this navigation controller or the nearest one above this controller; presented, animated,
    // by this controller when there is none. `sender` is what asked for it, or null.
    virtual void showViewController(const std::shared_ptr<ViewController>& controller,
                                    const std::shared_ptr<void>& sender = nullptr);
    std::shared_ptr<ViewController> presentedViewController() const { return presented_; }
    std::shared_ptr<ViewController> presentingViewController() const;

    // The running transition's coordinator while this controller (or its container) takes part in
    // one; null otherwise.
    std::shared_ptr<TransitionCoordinator> transitionCoordinator() const;

    // --- Appearance (for containers and windows) ---------------------------------------------------
    enum class Appearance { disappeared, appearing, appeared, disappearing };
    Appearance appearance() const { return appearance_; }
    // Calls viewWillAppear / viewWillDisappear unless already in that state, then passes it on to the
    // children returned by appearanceChildren.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    // The children whose appearance follows this controller's. The base: children whose views are
    // in this controller's view.
    virtual std::vector<std::shared_ptr<ViewController>> appearanceChildren() const;

    // Broadcast by the application: this controller and its children and presented controller.
    void sendMemoryWarning();

    // --- Responder ---------------------------------------------------------------------------------
    Responder* nextResponder() const override;

    // For containers: the coordinator of a transition this controller takes part in.
    void setTransitionCoordinator(std::shared_ptr<TransitionCoordinator> coordinator)
    {
        coordinator_ = std::move(coordinator);
    }

    // Whether set-up has run: from then on the controller may load its view and take children.
    bool isSetUp() const { return setUp_; }

protected:
    friend class Creation;
    ViewController();

    // Runs once, right after kit::create has put the controller in its shared_ptr: the place for
    // wiring that reaches the controller (closures, delegates, observers). An override calls its
    // base's setup() first. The view loads later, on first use.
    virtual void setup();

    // Makes the view; the base makes a plain view the size of the screen.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void didReceiveMemoryWarning() {}

    // Containers keep children in their own order.
    void setChildren(std::vector<std::shared_ptr<ViewController>> children) { children_ = std::move(children); }
    void setParent(const std::weak_ptr<ViewController>& parent) { parent_ = parent; }

private:
    friend class NavigationController;
    friend class TabBarController;
    friend class Window;

    // Runs setup() and checks that the chain reached this class's setup() exactly once.
    void runSetup();
    void finishPresentation(const std::shared_ptr<ViewController>& presented, bool animated,
                            std::function<void()> completion);

    std::shared_ptr<View> view_;
    std::string title_;
    NavigationItem navigationItem_;
    std::shared_ptr<TabBarItem> tabBarItem_;
    bool hidesBottomBarWhenPushed_ = false;
    bool automaticallyAdjustsScrollViewInsets_ = true;
    std::weak_ptr<ViewController> parent_;
    // The navigation controller that popped this screen, until its disappearance has ended: a
    // screen's viewWillDisappear still reaches the navigation it leaves (its bar, say).
    std::weak_ptr<NavigationController> leavingNavigation_;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    std::shared_ptr<TransitionCoordinator> coordinator_;
    Appearance appearance_ = Appearance::disappeared;
    bool appearanceAnimated_ = false;
    bool loadingView_ = false;
    bool setUp_ = false;
};

// True while a presentation or dismissal runs anywhere (the platform refuses a second one).
bool isPresentationInProgress();
// Tests: no presentation or dismissal runs any more. One whose animation was dropped with the run
// loop's timers (a test that stopped halfway) never ends by itself and would refuse every later one.
void resetPresentationsForTesting();

} // namespace kit
