// The running program with a logged-in member, for the me screens' tests: launch through the
// program's own start-up, the me tab's navigation, taps on alerts, and where shots go.
#pragma once

#include <memory>
#include <string>

#include "tests/support/AppFixture.h"
#include "tests/support/ScreenDriver.h"

#include "api/AppSettings.h"
#include "api/tag/ATTagListFacade.h"
#include "core/KQUserManager.h"
#include "kit/base/UserDefaults.h"
#include "kit/testing/Finder.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TabBarController.h"
#include "shell/KivAppDelegate.h"
#include "ui/XQTabBarViewController.h"

namespace kiv_test {

class MeScreensTest : public AppTest {
protected:
    const char* homeTag() const override { return "me-screens"; }
    void releaseScreens() override { delegate_.reset(); }

    void launch(int64_t userId = 10001)
    {
        sandbox();
        login(userId);
        kit::UserDefaults::standard().setString(AppSettings::shared().appVersion(), "lastLoadVersion");
        delegate_ = std::static_pointer_cast<KivAppDelegate>(makeAppDelegate());
        kit::Application::sharedApplication().setDelegate(delegate_);
        kit::Application::sharedApplication().launch({});
        ASSERT_TRUE(waitFor([&] { return !delegate_->isRequestInit(); }));
        advance(3.5);
        settle();
        waitForGeneratedTrends();
        auto bar = delegate_->tabbarController()->tabBar();
        auto title = kit::testing::findViewByText(bar, "我");
        ASSERT_TRUE(title && title->window());
        title->window()->layoutIfNeeded();
        ASSERT_TRUE(kit::testing::tap(title));
        settle();
        // The me tab has its profile.
        ASSERT_TRUE(waitFor([&] { return KQUserManager::sharedInstance().getMyTotal().has_value(); }));
        settle();
    }

    // The sandbox adds its generated trends (some liked, some of a member) on the first feed or tag
    // request; the tests see its data after that, whenever the launch's own feeds were answered.
    void waitForGeneratedTrends()
    {
        bool answered = false;
        ATTagListFacade().listlimit(20, 10001, std::string(""), [&](auto, auto, auto) { answered = true; });
        ASSERT_TRUE(waitFor([&] { return answered; }));
    }

    std::shared_ptr<kit::NavigationController> meNavigation()
    {
        auto tabs = delegate_->tabbarController()->viewControllers();
        return tabs.size() > 3 ? std::dynamic_pointer_cast<kit::NavigationController>(tabs[3]) : nullptr;
    }
    std::shared_ptr<kit::ViewController> top()
    {
        auto nav = meNavigation();
        return nav ? nav->topViewController() : nullptr;
    }
    template <class T> std::shared_ptr<T> topAs() { return std::dynamic_pointer_cast<T>(top()); }
    // Pushes a screen on the me tab's navigation, as another screen opening it does.
    void show(std::shared_ptr<kit::ViewController> screen)
    {
        meNavigation()->pushViewController(std::move(screen), false);
        settle();
    }
    void back()
    {
        meNavigation()->popViewControllerAnimated(false);
        settle();
    }
    bool tapAlertButton(const std::string& title)
    {
        waitFor([] { return visibleAlert() != nullptr; }, 30);
        settleScreens();
        auto alert = visibleAlert();
        return alert && tapView(kit::testing::findViewByText(alert->view(), title));
    }
    // A window whose navigation shows `screen` pushed over a first page, as the program opens it
    // (its back item shows).
    HostWindow openPushed(std::shared_ptr<kit::ViewController> screen)
    {
        auto host = HostWindow::open();
        host.nav->pushViewController(std::move(screen), false);
        settle();
        return host;
    }
    std::string shot(const std::string& name, double width) const
    {
        return std::string(ME_SHOTS_DIR) + "/" + name + "-" + std::to_string(static_cast<int>(width)) + ".png";
    }

    std::shared_ptr<KivAppDelegate> delegate_;
};

} // namespace kiv_test
