// Driving screens as a member does, for the screen tests of the application: a host window with a
// navigation controller, taps at a control's place through the window (so that a control covered
// by another view fails its test), the three screen widths, the alert shown in its own window, and
// waiting for the pictures before a screenshot.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Util/VexorConstants.h"
#include "Util/XQMarginManager.h"
#include "View/Trends/XQVideoPlayerView.h"
#include "kit/base/Dispatch.h"
#include "kit/base/RunLoop.h"
#include "kit/graphics/Geometry.h"
#include "kit/net/HttpSession.h"
#include "kit/testing/Finder.h"
#include "kit/testing/Touch.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace kiv_test {

// A visible window at the main screen's present size whose root is a navigation controller over
// `root` (a plain screen when none is given).
struct HostWindow {
    std::shared_ptr<kit::ViewController> root;
    std::shared_ptr<kit::NavigationController> nav;
    std::shared_ptr<kit::Window> window;

    static HostWindow open(std::shared_ptr<kit::ViewController> root = nullptr)
    {
        HostWindow host;
        host.root = root ? std::move(root) : kit::create<kit::ViewController>();
        host.nav = kit::NavigationController::makeWithRootViewController(host.root);
        host.window = kit::Window::create();
        host.window->setRootViewController(host.nav);
        host.window->makeKeyAndVisible();
        return host;
    }
};

// Runs the queued work, lets running animations end, and runs what they queued.
inline void settleScreens()
{
    kit::RunLoop::main().runUntilIdle();
    kit::testing::settleAnimations();
    kit::RunLoop::main().runUntilIdle();
}

// A tap where the member would tap `view`: its window is laid out first (as a drawn frame would
// be), then the finger goes down at the view's centre and the window's hit testing decides what it
// touches. Answers false when the view is in no visible window, or when another view covers its
// centre (the tap then still lands, on that view, as it would on a device).
// `atOnce`, when given, runs right after the finger lifts and before the main loop runs: what the
// tap shows at once, before an answer it asked for can arrive (a request answered within the loop's
// run would otherwise undo an optimistic change before the test looks).
inline bool tapView(const std::shared_ptr<kit::View>& view, const std::function<void()>& atOnce = {})
{
    if (!view || !view->window())
        return false;
    auto window = view->window();
    window->layoutIfNeeded();
    kit::Point centre = view->convertPoint(view->bounds().center(), nullptr);
    auto hit = window->hitTest(centre);
    bool reached = hit && (hit == view || hit->isDescendantOfView(view.get()));
    bool tapped = kit::testing::tap(view);
    if (atOnce)
        atOnce();
    kit::RunLoop::main().runUntilIdle();
    return tapped && reached;
}

// The back item the bar of `nav` shows: the view of its first left item that is not a space (its
// custom view, or the bar's button for it), else the bar's own back button.
inline std::shared_ptr<kit::View> backItemView(const std::shared_ptr<kit::NavigationController>& nav)
{
    if (!nav)
        return nullptr;
    auto bar = nav->navigationBar();
    // As a drawn frame would: a screen that sets its items while it is laid out has set them.
    if (auto window = bar->window())
        window->layoutIfNeeded();
    bar->layoutIfNeeded();
    for (const auto& view : bar->leftItemViews()) {
        if (view->superview() == bar)
            return view;
    }
    return bar->backButton();
}

// A tap at the place of the back item of the navigation that shows `screen`.
inline bool tapBackItem(const std::shared_ptr<kit::ViewController>& screen)
{
    return screen && tapView(backItemView(screen->navigationController()));
}

// Runs `body` at each of the three portrait widths (320 x 568, 375 x 667 and 414 x 736), the main
// screen and the shared layout metrics set to it, and puts the screen and the metrics back after.
inline void forEachScreenWidth(const std::function<void(double width)>& body)
{
    const kit::Size size = kit::Screen::mainScreen().bounds().size;
    const double scale = kit::Screen::mainScreen().scale();
    const XQMarginManager margins = XQMarginManager::sharedInstance();
    for (auto preset : {kit::Screen::Preset::compact, kit::Screen::Preset::standard, kit::Screen::Preset::large}) {
        kit::Screen::configureMain(preset);
        double width = kit::Screen::mainScreen().bounds().size.width;
        XQMarginManager::sharedInstance() = XQMarginManager(width);
        SCOPED_TRACE("width " + std::to_string(static_cast<int>(width)));
        body(width);
    }
    kit::Screen::configureMain(size, scale);
    XQMarginManager::sharedInstance() = margins;
}

// The alert shown in its own window, if any.
inline std::shared_ptr<kit::AlertController> visibleAlert()
{
    for (const auto& window : kit::Window::allWindows()) {
        auto alert = std::dynamic_pointer_cast<kit::AlertController>(window->rootViewController());
        if (alert && !window->isHidden() && alert->isShownInOwnWindow())
            return alert;
    }
    return nullptr;
}

// The texts of the alert shown, taken away (closed without an action); empty when none shows.
struct TakenAlert {
    std::string title;
    std::string message;
    // The title, or the message when the title is empty.
    std::string text() const { return title.empty() ? message : title; }
};

inline TakenAlert takeAlert()
{
    auto alert = visibleAlert();
    if (!alert)
        return {};
    TakenAlert taken{alert->alertTitle().value_or(""), alert->message().value_or("")};
    alert->dismissWithoutAction();
    settleScreens();
    return taken;
}

// Waits until the program is quiet: every request answered and its answer handled, nothing queued
// or running on the background pool or a serial queue, nothing posted to the main loop, running
// animations ended (the virtual clock moved to their end), and a whole round of all that handed
// out no new task (a picture's load goes from the disk read to the download, its decoding, its
// processing and its showing, each a task that hands out the next). Each round starts by laying
// out every visible window, as a drawn frame would (a view laid out asks for its pictures), and
// `layOut`, when given (a view outside a window). A screen that keeps feeding itself (a player's frames) ends the rounds at
// kQuietRounds. Answers false when a wait ran into `seconds` of real time: only a wait that would
// never end does; the virtual clock stands still meanwhile.
inline bool waitUntilQuiet(const std::function<void()>& layOut = {}, double seconds = 180)
{
    constexpr int kQuietRounds = 40;
    bool answered = true;
    for (int round = 0; round < kQuietRounds; ++round) {
        const uint64_t before = kit::dispatch::handedOutTaskCount();
        for (const auto& window : kit::Window::visibleWindows())
            window->layoutIfNeeded();
        if (layOut)
            layOut();
        answered = kit::RunLoop::main().runUntil(
                       [] {
                           return kit::net::HttpSession::unfinishedTaskCount() == 0 &&
                                  kit::dispatch::unfinishedSerialTaskCount() == 0;
                       },
                       seconds) &&
                   answered;
        kit::dispatch::drainBackground();
        settleScreens();
        if (kit::dispatch::handedOutTaskCount() == before && kit::net::HttpSession::unfinishedTaskCount() == 0)
            break;
    }
    return answered;
}

// Screenshots: waits until the pictures under `root` have arrived and show (waitUntilQuiet, laying
// `root` out each round), and every video view given an address shows its cover frame, not the
// grey stand-in. Answers whether all came.
inline bool letPicturesArrive(const std::shared_ptr<kit::View>& root, double seconds = 180)
{
    auto layOut = [&] { root->layoutIfNeeded(); };
    bool answered = waitUntilQuiet(layOut, seconds);
    bool covered = kit::RunLoop::main().runUntil(
        [&] {
            for (const auto& video : kit::testing::findViewsOfClass<XQVideoPlayerView>(root)) {
                if (!video->videoUrl() || video->isHidden())
                    continue;
                auto cover = video->coverImage();
                if (!cover || cover == kPlaceholderImage())
                    return false;
            }
            return true;
        },
        seconds);
    answered = waitUntilQuiet(layOut, seconds) && answered;
    return answered && covered;
}

} // namespace kiv_test
