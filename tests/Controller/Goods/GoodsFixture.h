#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/AppFixture.h"
#include "tests/support/ScreenDriver.h"

#include "Util/XQMarginManager.h"
#include "core/RZAutoCodingWarp.h"
#include "core/ScreenRouter.h"
#include "kit/base/Dispatch.h"
#include "kit/net/HttpSession.h"
#include "kit/net/ImageCache.h"
#include "kit/net/ImageLoader.h"
#include "kit/testing/Finder.h"
#include "kit/testing/Screenshot.h"
#include "kit/testing/Touch.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"
#include "shell/KivAppDelegate.h"
#include "ui/XQNavigationController.h"
#include "ui/XQPageableViewController.h"

namespace goods_test {

using kiv_test::tapView;

// The program's start-up wiring (every feature registered) with member 10001 logged in against the
// sandbox, and a window holding a navigation stack over a blank root screen.
class GoodsTest : public kiv_test::AppTest {
protected:
    const char* homeTag() const override { return "goods"; }

    void SetUp() override
    {
        AppTest::SetUp();
        sandbox();
        login(10001);
        registerFeatures(); // as the program does at launch
        openHostWindow();
    }

    void TearDown() override
    {
        settle();
        ScreenRouter::shared().resetForTesting();
        AppTest::TearDown();
    }

    void releaseScreens() override
    {
        window_.reset();
        nav_.reset();
        root_.reset();
    }

    // A new host window at the main screen's present size.
    void openHostWindow()
    {
        root_ = kit::create<kit::ViewController>();
        nav_ = XQNavigationController::makeWithRoot(root_);
        window_ = kit::Window::create();
        window_->setRootViewController(nav_);
        window_->makeKeyAndVisible();
        settle();
    }

    // Runs `body` at the widths 320, 375 and 414, each in a fresh host window with the shared layout
    // metrics of that width (the program computes them once, for the one screen it runs on); the
    // standard screen after.
    void forEachScreenWidth(const std::function<void(int width)>& body)
    {
        for (auto preset : {kit::Screen::Preset::compact, kit::Screen::Preset::standard, kit::Screen::Preset::large}) {
            kit::Screen::configureMain(preset);
            XQMarginManager::sharedInstance() = XQMarginManager(kit::Screen::mainScreen().bounds().size.width);
            // Each width as a fresh install: no picture or first page kept from the width before
            // (a list shown from its kept rows and then its answer fills its cells twice, and a
            // picture shown from its stored copy differs by its encoding from one just downloaded).
            kit::net::ImageLoader::shared().imageCache().clearMemory();
            kit::net::ImageLoader::shared().imageCache().clearDisk();
            RZAutoCodingWarp::clearAllCache();
            openHostWindow();
            SCOPED_TRACE(kit::Screen::mainScreen().bounds().size.width);
            body(static_cast<int>(kit::Screen::mainScreen().bounds().size.width));
            settle();
        }
        kit::Screen::configureMain(kit::Screen::Preset::standard);
        XQMarginManager::sharedInstance() = XQMarginManager(kit::Screen::mainScreen().bounds().size.width);
        openHostWindow();
    }

    void push(const std::shared_ptr<kit::ViewController>& screen)
    {
        nav_->pushViewController(screen, false);
        settle();
    }

    template <class T> std::shared_ptr<T> top() const
    {
        return std::dynamic_pointer_cast<T>(nav_->topViewController());
    }


    // A tap on the shown cell of a row (scrolled into view first).
    bool tapRow(kit::TableView& table, const kit::IndexPath& path)
    {
        table.layoutIfNeeded();
        if (!table.cellForRowAtIndexPath(path)) {
            table.scrollToRowAtIndexPath(path, kit::TableViewScrollPosition::none, false);
            table.layoutIfNeeded();
        }
        return tapView(table.cellForRowAtIndexPath(path));
    }

    // Waits until the list has no request in flight and has had an answer.
    bool waitForList(XQPageableViewController& list)
    {
        if (!list.isViewLoaded())
            list.view();
        bool done = waitFor([&] {
            return kit::net::HttpSession::unfinishedTaskCount() == 0 && !list.isRequestFirstPage() &&
                   !list.isRequestNextPage();
        });
        settle();
        return done;
    }

    // The goods page's one-time hint, tapped away as a member does (it covers the window).
    void dismissGoodsHint()
    {
        settle();
        if (auto window = kit::Window::keyWindow())
            kit::testing::tapAt(window, {5, 5});
        advance(1);
        settle();
    }

    // The alert shown in a window of its own, if any.
    static std::shared_ptr<kit::AlertController> shownAlert()
    {
        for (const auto& window : kit::Window::allWindows())
            if (auto alert = std::dynamic_pointer_cast<kit::AlertController>(window->rootViewController());
                alert && !window->isHidden() && alert->isShownInOwnWindow())
                return alert;
        return nullptr;
    }

    // Lets pictures arrive and be shown (for screenshots).
    void letPicturesArrive()
    {
        EXPECT_TRUE(kiv_test::letPicturesArrive(window_)) << "pictures still loading";
    }

    std::string shotPath(const std::string& name, int width) const
    {
        return std::string(GOODS_SHOTS_DIR) + "/" + name + "-" + std::to_string(width) + ".png";
    }

    // The request parameters the sandbox received for `path`, as text values.
    std::vector<std::map<std::string, std::string>> sent(const std::string& path)
    {
        std::vector<std::map<std::string, std::string>> out;
        for (const auto& params : requestParams(path)) {
            std::map<std::string, std::string> row;
            for (const auto& [key, value] : params.items())
                row[key] = value.is_string() ? value.get<std::string>() : value.dump();
            out.push_back(std::move(row));
        }
        return out;
    }

    std::shared_ptr<kit::ViewController> root_;
    std::shared_ptr<kit::NavigationController> nav_;
    std::shared_ptr<kit::Window> window_;
};

} // namespace goods_test
