#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/AppFixture.h"
#include "tests/support/ProgramRoot.h"
#include "tests/support/ScreenDriver.h"
#include "kit/testing/ApprovedPictures.h"

#include "Controller/ClockIn/XQClockInMainViewController.h"
#include "Model/Routes/ClockInRoutes.h"
#include "core/ScreenRouter.h"
#include "kit/base/Dispatch.h"
#include "kit/net/HttpSession.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/Image.h"
#include "kit/testing/Finder.h"
#include "kit/testing/Screenshot.h"
#include "kit/testing/Touch.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"
#include "shell/KivAppDelegate.h"

namespace clockin_test {

using kiv_test::Event;

// Member 10001 logged in against the sandbox, the features registered as the program does at
// launch, and the application delegate's root navigation in a visible window: the clock-in screens
// are opened by their routes and pushed there, as the screens of other features do.
class ClockInTest : public kiv_test::AppTest {
protected:
    const char* homeTag() const override { return "clockin"; }

    void SetUp() override
    {
        AppTest::SetUp();
        sandbox();
        login(10001);
        registerFeatures(); // as the program does at launch
        openRoot();
    }

    void releaseScreens() override
    {
        window_.reset();
        AppDelegate::setShared(nullptr);
        delegate_.reset();
    }

    void openRoot()
    {
        kiv_test::openProgramRoot(delegate_, window_);
        settle();
    }

    std::shared_ptr<kit::NavigationController> nav() { return delegate_->rootNavController(); }
    // The screen in view: the root stack's top, or, under the tab bar, the top of the selected tab's
    // own stack.
    std::shared_ptr<kit::ViewController> top()
    {
        auto shown = nav()->topViewController();
        if (auto tabs = std::dynamic_pointer_cast<kit::TabBarController>(shown))
            if (auto tab = std::dynamic_pointer_cast<kit::NavigationController>(tabs->selectedViewController()))
                return tab->topViewController();
        return shown;
    }

    // The answers to `path` have all arrived and been handled.
    bool answered(const std::string& path)
    {
        bool done = waitFor([&] { return kit::net::HttpSession::unfinishedTaskCount(path) == 0; });
        settle();
        return done;
    }

    // Opens the main page of a clock-in by its route, as a link or a reminder does, and waits for its
    // first page.
    std::shared_ptr<XQClockInMainViewController> openMain(int64_t clockInId, bool wait = true)
    {
        EXPECT_TRUE(ScreenRouter::shared().open(XQClockInMainRoute{.clockInId = clockInId}, nullptr, false));
        settle();
        auto page = std::dynamic_pointer_cast<XQClockInMainViewController>(top());
        EXPECT_TRUE(page);
        if (page && wait)
            EXPECT_TRUE(answered("/clockIn/detail"));
        return page;
    }


    // The visible cell of a row, scrolled into view first.
    template <class Cell> std::shared_ptr<Cell> cellAt(kit::TableView& table, int64_t section, int64_t row = 0)
    {
        table.scrollToRowAtIndexPath(kit::IndexPath::forRow(row, section), kit::TableViewScrollPosition::middle, false);
        table.layoutIfNeeded();
        return std::dynamic_pointer_cast<Cell>(table.cellForRowAtIndexPath(kit::IndexPath::forRow(row, section)));
    }

    // The events named `name` since index `from`, with their attributes.
    std::vector<Event> eventsSince(size_t from)
    {
        auto all = events();
        return from < all.size() ? std::vector<Event>(all.begin() + static_cast<long>(from), all.end())
                                 : std::vector<Event>{};
    }

    // Lets every picture under the window arrive, for screenshots.
    void letPicturesArrive()
    {
        EXPECT_TRUE(kiv_test::letPicturesArrive(window_)) << "pictures still loading";
    }

    // A shot of the screen with a window of its own (a sheet, an alert) over the main window: both
    // windows drawn (into a folder of their own, not compared alone), laid one over the other and
    // compared with the approved picture of `path`.
    bool screenshotOver(const std::shared_ptr<kit::Window>& over, const std::string& path)
    {
        letPicturesArrive();
        // A folder of this process's own: the shards of one test program run side by side, and a
        // shared one let one shard read the other's window.
        const std::filesystem::path parts =
            std::filesystem::temp_directory_path() / ("kiv-shot-over-" + std::to_string(::getpid()));
        std::filesystem::create_directories(parts);
        const std::string below = (parts / "below.png").string();
        const std::string above = (parts / "above.png").string();
        if (!kit::testing::screenshot(window_, below) || !kit::testing::screenshot(over, above))
            return false;
        auto base = kit::Image::fromFile(below);
        auto top = kit::Image::fromFile(above);
        std::filesystem::remove(below);
        std::filesystem::remove(above);
        if (!base || !top)
            return false;
        const kit::Size size = window_->bounds().size;
        const double scale = kit::Screen::mainScreen().scale();
        kit::ImageContext context(size, true, scale);
        context.canvas().drawImage(*base, {0, 0, size.width, size.height});
        context.canvas().drawImage(*top, {0, 0, size.width, size.height});
        auto picture = context.image();
        std::ofstream out(path, std::ios::binary);
        out << picture->pngData();
        if (auto onePixel = kit::testing::atOnePixelAPoint(*picture, scale))
            kit::testing::expectApproved(*onePixel, kit::testing::approvedName(path));
        return out.good();
    }

    std::string shot(const std::string& name) { return std::string(CLOCKIN_SHOTS_DIR) + "/" + name + ".png"; }

    std::shared_ptr<KivAppDelegate> delegate_;
    std::shared_ptr<kit::Window> window_;
};

} // namespace clockin_test
