#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/AppFixture.h"
#include "tests/support/ScreenDriver.h"

#include "Controller/News/XQNewsListController.h"
#include "Controller/News/XQNewsRootViewController.h"
#include "api/AppSettings.h"
#include "kit/base/Clock.h"
#include "kit/base/UserDefaults.h"
#include "kit/testing/Finder.h"
#include "kit/testing/Screenshot.h"
#include "kit/testing/Touch.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TabBarItem.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/WebEngine.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"
#include "sandbox/handlers/Community.h"
#include "shell/KivAppDelegate.h"
#include "ui/XQTabBarViewController.h"

namespace news_test {

using kiv_test::tapView;

constexpr int64_t kMember = 10001;

// The program as it starts (its delegate, features, configuration and tab bar) against the
// sandbox, on the virtual clock set to the sandbox's day.
class NewsTest : public kiv_test::AppTest {
protected:
    const char* homeTag() const override { return "news"; }

    void TearDown() override
    {
        kit::Screen::configureMain(kit::Screen::Preset::standard);
        AppTest::TearDown();
    }

    void releaseScreens() override { delegate_.reset(); }

    // The sandbox's day at noon (UTC) as the client's now.
    void setClockToSandboxDay()
    {
        std::string day = sandbox::community::sandboxToday(sandbox().server());
        std::tm t{};
        t.tm_year = std::stoi(day.substr(0, 4)) - 1900;
        t.tm_mon = std::stoi(day.substr(5, 2)) - 1;
        t.tm_mday = std::stoi(day.substr(8, 2));
        t.tm_hour = 12;
        kit::Clock::setVirtualNow(static_cast<double>(timegm(&t)));
    }

    // Launches the program (a later run of its version) with member `userId` logged in (0: a
    // guest) and waits for the configuration and the end of the launch screen.
    void launch(int64_t userId = kMember)
    {
        sandbox();
        setClockToSandboxDay();
        if (userId)
            login(userId);
        kit::UserDefaults::standard().setString(AppSettings::shared().appVersion(), "lastLoadVersion");
        delegate_ = std::static_pointer_cast<KivAppDelegate>(makeAppDelegate());
        kit::Application::sharedApplication().setDelegate(delegate_);
        kit::Application::sharedApplication().launch({});
        ASSERT_TRUE(waitFor([&] { return !delegate_->isRequestInit(); }));
        advance(3.5);
        settle();
    }

    std::shared_ptr<kit::Window> window() { return delegate_->window(); }


    // Taps the tab titled `title` in the tab bar, on its button (the title lies inside it).
    bool tapTab(const std::string& title)
    {
        auto bar = delegate_->tabbarController()->tabBar();
        const auto& items = bar->items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]->title() == title)
                return tapView(bar->buttonAt(i));
        ADD_FAILURE() << "no tab titled " << title;
        return false;
    }

    std::shared_ptr<kit::NavigationController> newsNavigation()
    {
        auto tabs = delegate_->tabbarController()->viewControllers();
        return tabs.size() > 2 ? std::dynamic_pointer_cast<kit::NavigationController>(tabs[2]) : nullptr;
    }

    // The news tab shown by a tap on it, its first list loaded.
    std::shared_ptr<XQNewsRootViewController> openNewsTab()
    {
        EXPECT_TRUE(tapTab("资讯"));
        settle();
        auto root = topOf<XQNewsRootViewController>(newsNavigation());
        EXPECT_TRUE(root);
        if (!root || root->controllerArray().empty())
            return root;
        auto first = root->controllerArray().front();
        EXPECT_TRUE(waitFor([&] { return !first->isRequestFirstPage() && !first->rows().empty(); }));
        settle();
        return root;
    }

    template <class T> std::shared_ptr<T> topOf(const std::shared_ptr<kit::NavigationController>& nav)
    {
        return nav ? std::dynamic_pointer_cast<T>(nav->topViewController()) : nullptr;
    }

    std::string shot(const std::string& name, double width) const
    {
        return std::string(NEWS_SHOTS_DIR) + "/" + name + "-" + std::to_string(static_cast<int>(width)) + ".png";
    }

    std::shared_ptr<KivAppDelegate> delegate_;
};

} // namespace news_test
