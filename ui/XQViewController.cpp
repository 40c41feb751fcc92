/*
 * Runs the shared life of a screen: set-up on load, bar look and page-view start on appearing,
 * swipe-back once it has appeared, release of the swipe and page-view end on disappearing. The
 * style goes from viewWillAppear through updateNavgationBarStyle to applyStyleNow, directly or by
 * way of the transition coordinator. The bar and the swipe recognizer belong to the navigation
 * controller and are shared by its screens, so they are set at appearance, not once on load.
 * isPoping_ links gestureRecognizerShouldBegin, which sets it, with viewDidAppear, which clears
 * it.
 */
#include "ui/XQViewController.h"

#include "core/RZAutoCodingWarp.h"
#include "kit/base/WeakAction.h"
#include "kit/graphics/Image.h"
#include "kit/services/AnalyticsService.h"
#include "kit/ui/Application.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/View.h"
#include "ui/SystemFonts.h"
#include "ui/XQClassName.h"
#include "core/XQTheme.h"
#include "ui/XQEnlargeEdgeButton.h"
#include "ui/XQNavgationBar.h"

namespace {

// The dark strip behind the status bar and the bar of a dark screen.
constexpr double kDarkStripHeight = 64;

} // namespace

XQViewController::XQViewController()
{
    // Every text asking for the system font gets the application's faces from the first screen on.
    SystemFonts::install();
}

XQViewController::~XQViewController() = default;

std::string XQViewController::className() const
{
    // typeid of the dereferenced object names the derived screen; inside this base's constructor
    // it would still name XQViewController.
    return XQClassName(typeid(*this));
}

std::string XQViewController::cacheFileName()
{
    return className();
}

std::shared_ptr<RZAutoCodingWarp> XQViewController::dataSource()
{
    // Only a non-null record is kept: should the read give null, the next call reads again.
    if (!dataSource_)
        dataSource_ = RZAutoCodingWarp::readFromFileName(cacheFileName());
    return dataSource_;
}

kit::Font XQViewController::titleFont()
{
    if (!titleFont_)
        titleFont_ = kit::Font::named("PingFangSC-Regular", 19);
    return *titleFont_;
}

std::shared_ptr<XQNavgationBar> XQViewController::customBar()
{
    if (!customBar_) {
        customBar_ = XQNavgationBar::create();
        std::weak_ptr<kit::ViewController> weak = weak_from_this();
        // The screen owns the bar, so the button's action holds the screen weakly; a strong hold
        // would form a cycle.
        customBar_->backButton()->addTarget(kit::weakAction(weak, &XQViewController::tapBackButton),
                                            kit::ControlEvents::touchUpInside);
    }
    return customBar_;
}

// A screen outside a navigation controller counts as not root. viewDidLoad asks only once, so a
// screen must be in its stack before its view loads for the back item to match its place.
bool XQViewController::isRootViewController()
{
    auto nav = navigationController();
    if (!nav)
        return false;
    const auto& stack = nav->viewControllers();
    return !stack.empty() && stack.front().get() == this;
}

void XQViewController::tapBackButton()
{
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}

uint32_t XQViewController::supportedInterfaceOrientations() const
{
    return kit::InterfaceOrientationMask::portrait;
}

// --- Appearance ------------------------------------------------------------------------------------

void XQViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    view()->setBackgroundColor(kit::Color::whiteColor());
    setAutomaticallyAdjustsScrollViewInsets(false);

    // Read once, at load: a later switch to dark restyles the bar but adds no strip. Subviews that
    // a derived screen adds after this call lie over the strip.
    if (navgationBarStyle_ == XQBarStyle::dark) {
        auto strip = kit::View::create({0, 0, kit::Screen::mainScreen().bounds().width(), kDarkStripHeight});
        strip->setBackgroundColor(XQTheme::black);
        view()->addSubview(strip);
    }

    if (!isRootViewController()) {
        std::weak_ptr<kit::ViewController> weak = weak_from_this();
        auto back = kit::BarButtonItem::makeWithImage(
            kit::Image::named("iocn_back"), kit::BarButtonItem::Style::plain, [weak] {
                if (auto self = std::dynamic_pointer_cast<XQViewController>(weak.lock()))
                    self->tapBackButton();
            });
        back->setTintColor(XQTheme::black);
        navigationItem().setLeftBarButtonItem(back);
    }
}

void XQViewController::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    auto nav = navigationController();
    // A hidden bar skips the status bar's style as well, because both are set by the same methods.
    if (navgationBarStyle_ != XQBarStyle::untouched && nav && !nav->isNavigationBarHidden())
        updateNavgationBarStyle(animated);
    kit::AnalyticsService::shared().beginLogPageView(className());
}

void XQViewController::viewDidAppear(bool animated)
{
    kit::ViewController::viewDidAppear(animated);
    // Only the navigation's top screen answers for its edge swipe: a screen shown inside another
    // (a page of the trend detail container) appears with it but is not what a swipe pops.
    if (auto nav = navigationController(); nav && nav->topViewController().get() == this) {
        auto recognizer = nav->interactivePopGestureRecognizer();
        recognizer->setEnabled(!isSweepBackDisabled_);
        if (isSweepBackDisabled_) {
            recognizer->setDelegate({});
        } else {
            // shared_from_this gives the controller base, and the cast reaches the delegate base
            // through this class. The recognizer's reference is weak, as the lock in
            // viewWillDisappear shows, so it does not keep the screen alive.
            std::shared_ptr<kit::GestureRecognizerDelegate> self = std::dynamic_pointer_cast<XQViewController>(
                shared_from_this());
            recognizer->setDelegate(self);
        }
    }
    // Done for every appearance, top screen or not; left set after a cancelled swipe, the flag
    // would refuse all later ones.
    isPoping_ = false;
}

void XQViewController::viewWillDisappear(bool animated)
{
    kit::ViewController::viewWillDisappear(animated);
    if (auto nav = navigationController()) {
        auto recognizer = nav->interactivePopGestureRecognizer();
        // Another screen may have become the delegate by now, so it is cleared only while it is
        // still this one. The cast gives the address of the delegate base, which differs from the
        // controller base's.
        if (recognizer->delegate().lock().get() == static_cast<kit::GestureRecognizerDelegate*>(this))
            recognizer->setDelegate({});
        if (navgationBarStyle_ == XQBarStyle::light && !nav->isNavigationBarHidden())
            nav->navigationBar()->setBarTintColor(kit::Color::whiteColor());
    }
    kit::AnalyticsService::shared().endLogPageView(className());
}

// --- Bar styles ------------------------------------------------------------------------------------

void XQViewController::updateNavgationBarStyle(bool animated)
{
    if (navgationBarStyle_ != XQBarStyle::light && navgationBarStyle_ != XQBarStyle::dark)
        return;
    const bool dark = navgationBarStyle_ == XQBarStyle::dark;
    if (animated)
        applyStyleAlongside(dark);
    else
        applyStyleNow(dark);
}

void XQViewController::applyStyleAlongside(bool dark)
{
    auto coordinator = transitionCoordinator();
    if (!coordinator) {
        // An animated appearance outside a transition (a cancelled swipe brings the screen back
        // after its transition has ended): the look is applied at once.
        applyStyleNow(dark);
        return;
    }
    std::weak_ptr<kit::ViewController> weak = weak_from_this();
    // The first block changes the look with the transition. The second runs at its end and acts
    // only after a cancellation that leaves this screen visible. Both hold the screen weakly,
    // since it may be released before the transition ends.
    coordinator->animateAlongsideTransition(
        [weak, dark](const kit::TransitionCoordinatorContext&) {
            if (auto self = std::dynamic_pointer_cast<XQViewController>(weak.lock()))
                self->applyStyleNow(dark);
        },
        [weak, dark](const kit::TransitionCoordinatorContext& context) {
            auto self = std::dynamic_pointer_cast<XQViewController>(weak.lock());
            if (!self || !context.isCancelled())
                return;
            auto nav = self->navigationController();
            if (nav && nav->visibleViewController() == self)
                self->applyStyleNow(dark);
        });
}

void XQViewController::applyStyleNow(bool dark)
{
    if (dark)
        changeNavBarDarkStyle();
    else
        changeNavBarLightStyle();
}

void XQViewController::changeNavBarLightStyle()
{
    // Set before the navigation controller is looked up, so the status bar changes even for a
    // screen that has none.
    kit::Application::sharedApplication().setStatusBarStyle(kit::StatusBarStyle::defaultStyle, false);
    auto nav = navigationController();
    if (!nav)
        return;
    auto bar = nav->navigationBar();
    // Only the colour changes in this copy, so the title keeps its font and other attributes when
    // it is set back.
    auto attributes = bar->titleTextAttributes();
    attributes.foregroundColor = XQTheme::black;
    bar->setTitleTextAttributes(attributes);
    bar->setTintColor(XQTheme::black);
    if (auto left = navigationItem().leftBarButtonItem())
        left->setTintColor(XQTheme::black);
    bar->setBarTintColor(kit::Color::whiteColor());
}

void XQViewController::changeNavBarDarkStyle()
{
    kit::Application::sharedApplication().setStatusBarStyle(kit::StatusBarStyle::lightContent, false);
    auto nav = navigationController();
    if (!nav)
        return;
    auto bar = nav->navigationBar();
    auto attributes = bar->titleTextAttributes();
    attributes.foregroundColor = kit::Color::whiteColor();
    bar->setTitleTextAttributes(attributes);
    bar->setBarTintColor(XQTheme::black);
    // The back item got its own XQTheme::black tint in viewDidLoad; left so, it would vanish
    // against a bar of the same colour.
    if (auto left = navigationItem().leftBarButtonItem())
        left->setTintColor(kit::Color::whiteColor());
    bar->setTintColor(kit::Color::whiteColor());
}

// --- Swipe-back ------------------------------------------------------------------------------------

bool XQViewController::gestureRecognizerShouldBegin(kit::GestureRecognizer& recognizer)
{
    (void)recognizer;
    // Asking has an effect: the first yes sets isPoping_, so a second question before the next
    // viewDidAppear gets a no. A refusal on a root screen leaves the flag alone.
    if (isRootViewController())
        return false;
    if (isPoping_)
        return false;
    isPoping_ = true;
    return true;
}

bool XQViewController::shouldRecognizeSimultaneouslyWithGestureRecognizer(kit::GestureRecognizer& recognizer,
                                                                          kit::GestureRecognizer& other)
{
    (void)recognizer;
    (void)other;
    // Yes for every pair; precedence for the edge swipe comes from the failure requirement below.
    return true;
}

bool XQViewController::shouldBeRequiredToFailByGestureRecognizer(kit::GestureRecognizer& recognizer,
                                                                 kit::GestureRecognizer& other)
{
    (void)other;
    // Tests the type of this delegate's own recognizer, so a scroll view's pan waits for an edge
    // swipe, while a recognizer of another type makes nothing wait.
    return dynamic_cast<kit::ScreenEdgePanGestureRecognizer*>(&recognizer) != nullptr;
}
