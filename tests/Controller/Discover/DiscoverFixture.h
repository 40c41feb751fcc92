/*
 * Starts the application through its delegate and drives it by touch for the tests derived from
 * it. launch() must run first, since it fills delegate_, from which the tab bar, navigation stack
 * and window are reached. openDiscoverTab() then returns the root screen that the grid helpers
 * take as an argument. Waiting is judged by the sandbox's request log and the screen's own state.
 */
#pragma once
// The discover tests' fixture: the whole program launched for a logged-in member on the virtual
// clock, with the discover tab reached by its tab and its notice answer waited for.
#include <cmath>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/AppFixture.h"
#include "tests/support/ScreenDriver.h"

#include "Controller/ClockIn/XQLocalNotiManager.h"
#include "Controller/Discover/XQDiscoverViewController.h"
#include "api/AppSettings.h"
#include "core/AppDelegate.h"
#include "core/RZAutoCodingWarp.h"
#include "tests/support/NamedScreen.h"
#include "kit/base/Clock.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/UserDefaults.h"
#include "kit/testing/Finder.h"
#include "kit/testing/Screenshot.h"
#include "kit/testing/Touch.h"
#include "kit/ui/Application.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TabBarController.h"
#include "kit/base/Reflection.h"
#include "ui/XQViewController.h"
#include "sandbox/Server.h"
#include "shell/KivAppDelegate.h"
#include "ui/XQTabBarViewController.h"


namespace discover_test {

constexpr int64_t kMember = 10001;

class DiscoverTest : public kiv_test::AppTest {
protected:
    const char* homeTag() const override { return "discover"; }
    // The standard preset is put back so that a screen size set by one test does not carry over
    // into the next.
    void TearDown() override
    {
        kit::Screen::configureMain(kit::Screen::Preset::standard);
        AppTest::TearDown();
    }
    void releaseScreens() override { delegate_.reset(); }

    // A failed ASSERT in here leaves only this function; the calling test still goes on.
    void launch(int64_t userId = kMember)
    {
        sandbox();
        login(userId);
        // Written before the launch, so the program starts with the running version already
        // recorded as the last one loaded.
        kit::UserDefaults::standard().setString(AppSettings::shared().appVersion(), "lastLoadVersion");
        delegate_ = std::static_pointer_cast<KivAppDelegate>(makeAppDelegate());
        kit::Application::sharedApplication().setDelegate(delegate_);
        kit::Application::sharedApplication().launch({});
        ASSERT_TRUE(waitFor([&] { return !delegate_->isRequestInit(); }));
        advance(3.5);
        settle();
    }

    // Null when there are fewer than two tabs or the second is no navigation controller.
    // topOfDiscover() and backToRoot() dereference the result unchecked.
    std::shared_ptr<kit::NavigationController> discoverNavigation()
    {
        auto tabs = delegate_->tabbarController()->viewControllers();
        return tabs.size() > 1 ? std::dynamic_pointer_cast<kit::NavigationController>(tabs[1]) : nullptr;
    }

    // The tab shown by a tap on "发现", its notice answer in.
    std::shared_ptr<XQDiscoverViewController> openDiscoverTab()
    {
        // Counted before the tap so that earlier requests cannot end the wait: with 1 logged
        // already, the log must reach 2.
        size_t before = sandbox_->requestLog("/notice/list").size();
        auto bar = delegate_->tabbarController()->tabBar();
        bar->window()->layoutIfNeeded();
        EXPECT_TRUE(kit::testing::tap(kit::testing::findViewByText(bar, "发现")));
        settle();
        auto nav = discoverNavigation();
        auto screen = nav ? std::dynamic_pointer_cast<XQDiscoverViewController>(nav->viewControllers().front()) : nullptr;
        EXPECT_TRUE(screen);
        EXPECT_TRUE(waitFor([&] { return sandbox_->requestLog("/notice/list").size() > before; }));
        // The answer is in once the rooms are.
        EXPECT_TRUE(waitFor([&] {
            runUntilIdle();
            return screen && screen->rooms().has_value();
        }));
        // On a repeated opening the rooms are already set and the wait above ends at once, so the
        // new answer gets its time here.
        waitForAnswers();
        return screen;
    }

    // Lets 0.5 s pass in five steps, running queued work before each, with no condition to meet.
    // It therefore also suits refused or lost answers, which leave nothing to wait for.
    void waitForAnswers()
    {
        for (int i = 0; i < 5; ++i) {
            runUntilIdle();
            advance(0.1);
        }
        settle();
    }

    // Ids in grid order, without the add piece, which sits one row past them: with 3 ids it is row
    // 3 of section 3.
    std::vector<int32_t> gridIds(const std::shared_ptr<XQDiscoverViewController>& screen)
    {
        std::vector<int32_t> ids;
        for (const auto& model : screen->clockInSource())
            ids.push_back(model.clockInId);
        return ids;
    }

    // The scroll is not animated and layout is forced, so the cell can be fetched at once.
    // Scrolling can make window points taken earlier stale.
    std::shared_ptr<kit::CollectionViewCell> cellAt(const std::shared_ptr<XQDiscoverViewController>& screen,
                                                    int64_t section, int64_t row)
    {
        auto grid = screen->collectionView();
        grid->scrollToItemAtIndexPath(kit::IndexPath::forItem(row, section),
                                      kit::CollectionViewScrollPosition::centeredVertically, false);
        grid->layoutIfNeeded();
        return grid->cellForItemAtIndexPath(kit::IndexPath::forItem(row, section));
    }

    // The centre of an item in the window, the item scrolled into view.
    kit::Point centreOf(const std::shared_ptr<XQDiscoverViewController>& screen, int64_t section, int64_t row)
    {
        auto cell = cellAt(screen, section, row);
        EXPECT_TRUE(cell);
        // EXPECT_TRUE does not stop the function, so a missing cell must be caught before it is
        // used.
        if (!cell)
            return {};
        delegate_->window()->layoutIfNeeded();
        return cell->convertPoint(cell->bounds().center(), nullptr);
    }

    // The same for an item already on show, without scrolling.
    kit::Point visibleCentreOf(const std::shared_ptr<XQDiscoverViewController>& screen, int64_t section, int64_t row)
    {
        // For a drag, take the target with centreOf() first and the start with this, so that both
        // points belong to the same scroll position.
        auto cell = screen->collectionView()->cellForItemAtIndexPath(kit::IndexPath::forItem(row, section));
        EXPECT_TRUE(cell);
        return cell ? cell->convertPoint(cell->bounds().center(), nullptr) : kit::Point{};
    }

    std::shared_ptr<kit::ViewController> topOfDiscover() { return discoverNavigation()->topViewController(); }

    void backToRoot()
    {
        discoverNavigation()->popToRootViewControllerAnimated(false);
        settle();
    }

    // Exact name matches, in the order of events(). The result may be empty, so check before
    // calling back().
    std::vector<std::string> eventsNamed(const std::string& name)
    {
        std::vector<std::string> out;
        for (const auto& e : events())
            if (e.name == name)
                out.push_back(e.attributes);
        return out;
    }

    // The width loses its fraction: 375.0 gives "-375.png", and widths differing only after the
    // point share a file.
    std::string shot(const std::string& name, double width) const
    {
        return std::string(DISCOVER_SHOTS_DIR) + "/" + name + "-" + std::to_string(static_cast<int>(width)) + ".png";
    }

    // Null before launch() and again after releaseScreens().
    std::shared_ptr<KivAppDelegate> delegate_;
};

} // namespace discover_test
