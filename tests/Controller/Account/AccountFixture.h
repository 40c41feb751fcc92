#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/support/AppFixture.h"
#include "tests/support/ScreenDriver.h"
#include "api/users/ATUsersModel.h"
#include "api/AppSettings.h"
#include "core/KQUserManager.h"
#include "core/RZAutoCodingWarp.h"
#include "core/TQMonitorPointManager.h"
#include "core/XQDefaultModel.h"
#include "core/XQHttpManager.h"
#include "core/XQServerUrl.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Files.h"
#include "kit/base/Json.h"
#include "kit/base/RunLoop.h"
#include "kit/base/UserDefaults.h"
#include "kit/net/ImageLoader.h"
#include "kit/services/AnalyticsService.h"
#include "kit/services/Services.h"
#include "sandbox/InProcess.h"
#include "kit/testing/Touch.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"

#include "Tools/Share/XQShareViewController.h"

namespace account_test {

using kiv_test::Event;
using kiv_test::forEachScreenWidth;
using kiv_test::tapView;
using kiv_test::takeAlert;

// The application fixture with a host window holding a navigation controller, and (on demand) the
// sandbox server with member 10001 logged in.
class AccountTest : public kiv_test::AppTest {
protected:
    const char* homeTag() const override { return "account"; }

    void SetUp() override
    {
        AppTest::SetUp();
        show(kiv_test::HostWindow::open());
    }

    void releaseScreens() override
    {
        window_.reset();
        nav_.reset();
        root_.reset();
    }

    // Starts the sandbox, points the client at it and logs member `userId` in.
    sandbox::InProcess& sandbox(int64_t userId = 10001)
    {
        if (!sandbox_) {
            AppTest::sandbox();
            if (userId)
                login(userId);
        }
        return *sandbox_;
    }

    // A new host window at the main screen's present size (after kit::Screen::configureMain) with a
    // new navigation controller over the same root screen, shown and settled.
    void openHostWindow() { show(kiv_test::HostWindow::open(root_)); }

    // Takes `host` as the test's window, navigation controller and root screen, and settles.
    void show(const kiv_test::HostWindow& host)
    {
        root_ = host.root;
        nav_ = host.nav;
        window_ = host.window;
        settle();
    }

    // Pushes a screen onto the host navigation controller and lets it appear.
    void push(const std::shared_ptr<kit::ViewController>& screen)
    {
        nav_->pushViewController(screen, false);
        settle();
    }

    // The request parameters the sandbox received for `path`, common keys left out.
    std::vector<kit::Json> sentParams(const std::string& path) { return requestParams(path); }

    std::shared_ptr<kit::ViewController> root_;
    std::shared_ptr<kit::NavigationController> nav_;
    std::shared_ptr<kit::Window> window_;
};

} // namespace account_test
