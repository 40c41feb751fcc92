#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "kit/graphics/Font.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ViewController.h"
#include "ui/XQBarStyle.h"

class RZAutoCodingWarp;
class XQNavgationBar;

// The base of every screen of the application. It gives each screen:
// - the navigation bar in one of three styles (`navgationBarStyle`: XQBarStyle light, dark, or
//   untouched to leave the bar alone), applied as the screen appears, alongside the running
//   transition;
// - a back item ("iocn_back") on every screen that is not the root of its navigation stack;
// - the swipe-back gesture, switched on when the screen has appeared (unless
//   `isSweepBackDisabled`), refused on a root screen and guarded against beginning twice;
// - portrait-only orientation;
// - page-view analytics under the screen's class name;
// - `dataSource`, the named cache record `cacheFileName` (the class name unless overridden), read
//   on first access and never saved by the base class.
// Screens set their style and swipe flag before the base viewDidLoad runs (in the constructor or
// their own viewDidLoad before calling the base); both are read again at each appearance.
class XQViewController : public kit::ViewController, public kit::GestureRecognizerDelegate {
public:
    ~XQViewController() override;

    XQBarStyle navgationBarStyle() const { return navgationBarStyle_; }
    void setNavgationBarStyle(XQBarStyle style) { navgationBarStyle_ = style; }
    bool isSweepBackDisabled() const { return isSweepBackDisabled_; }
    void setIsSweepBackDisabled(bool disabled) { isSweepBackDisabled_ = disabled; }

    // The self-drawn bar, made on first read; the base class never adds it to a view. Its back
    // button sends tapBackButton to the screen.
    std::shared_ptr<XQNavgationBar> customBar();
    void setCustomBar(std::shared_ptr<XQNavgationBar> bar) { customBar_ = std::move(bar); }
    // The screen's named cache record, read on first access.
    std::shared_ptr<RZAutoCodingWarp> dataSource();
    void setDataSource(std::shared_ptr<RZAutoCodingWarp> record) { dataSource_ = std::move(record); }
    // "PingFangSC-Regular" 19, made on first read.
    kit::Font titleFont();
    void setTitleFont(kit::Font font) { titleFont_ = std::move(font); }

    // The name of the screen's cache record: its class name unless a screen names it otherwise.
    virtual std::string cacheFileName();
    // The screen's class name (page views, the default cache name).
    std::string className() const;

    // True when the screen is the first controller of its navigation controller's stack.
    virtual bool isRootViewController();
    // Pops the screen from its navigation controller, animated.
    virtual void tapBackButton();

    // Applies style 0 or 1; when animated, alongside the running transition (and once more at once
    // when that transition is cancelled while this screen is the visible one).
    void updateNavgationBarStyle(bool animated);
    void changeNavBarDarkStyle();
    void changeNavBarLightStyle();

    uint32_t supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return false; }

    // The swipe-back guard: refused on a root screen and while a swipe that began has not yet
    // brought the screen back (a cancelled swipe makes it appear again, which clears the guard).
    bool gestureRecognizerShouldBegin(kit::GestureRecognizer& recognizer) override;
    bool shouldRecognizeSimultaneouslyWithGestureRecognizer(kit::GestureRecognizer& recognizer,
                                                            kit::GestureRecognizer& other) override;
    // Other recognizers wait for the edge swipe to fail.
    bool shouldBeRequiredToFailByGestureRecognizer(kit::GestureRecognizer& recognizer,
                                                   kit::GestureRecognizer& other) override;

    // Tests: whether a swipe-back has begun and the screen has not appeared since.
    bool isPoping() const { return isPoping_; }

protected:
    friend class kit::Creation;
    XQViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didReceiveMemoryWarning() override {}

private:
    void applyStyleAlongside(bool dark);
    void applyStyleNow(bool dark);

    bool isPoping_ = false;
    bool isSweepBackDisabled_ = false;
    XQBarStyle navgationBarStyle_ = XQBarStyle::light;
    std::shared_ptr<XQNavgationBar> customBar_;
    std::shared_ptr<RZAutoCodingWarp> dataSource_;
    std::optional<kit::Font> titleFont_;
};
