#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/support/AppTestHome.h"
#include "api/users/ATUsersModel.h"
#include "api/AppSettings.h"
#include "core/KQUserManager.h"
#include "core/KQUtil.h"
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

#include "Controller/Share/XQShareViewController.h"

namespace account_test {

// One analytics event as the hosted client wrote it: the name and its attributes, compact.
struct Event {
    std::string name;
    std::string attributes;
    bool operator==(const Event& other) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Event& event)
{
    return out << event.name << event.attributes;
}

// A fresh app home per test on the virtual clock, the analytics client started, a host window with
// a navigation controller, and (on demand) the sandbox server with member 10001 logged in.
class AccountTest : public kit::testing::VirtualClockTest {
protected:
    void SetUp() override
    {
        VirtualClockTest::SetUp();
        home_ = kiv_test::freshAppHome("account");
        KQUtil::clearRecentToasts();
        kit::Application::resetForTesting();
        kit::services::resetAllForTesting();
        kit::net::ImageLoader::resetShared();
        XQShareViewController::resetForTesting();
        kit::AnalyticsService::resetSharedForTesting();
        kit::AnalyticsService::shared().startWithConfigure({});

        root_ = kit::create<kit::ViewController>();
        nav_ = kit::NavigationController::makeWithRootViewController(root_);
        window_ = kit::Window::create();
        window_->setRootViewController(nav_);
        window_->makeKeyAndVisible();
        settle();
    }

    void TearDown() override
    {
        XQShareViewController::resetForTesting();
        for (auto& w : kit::Window::allWindows())
            w->setHidden(true);
        window_.reset();
        nav_.reset();
        root_.reset();
        kit::net::ImageLoader::resetShared();
        kit::dispatch::drainBackground();
        kit::RunLoop::main().runUntilIdle();
        sandbox_.reset();
        ::unsetenv("KIV_APP_TOKEN");
        ::unsetenv("KIV_SIGN_SALT");
        AppSettings::reload();
        KQUserManager::resetForTesting();
        XQServerUrl::resetForTesting();
        XQDefaultModel::resetForTesting();
        TQMonitorPointManager::resetForTesting();
        kit::Application::resetForTesting();
        kit::services::resetAllForTesting();
        kit::AnalyticsService::resetSharedForTesting();
        VirtualClockTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(home_, ec);
    }

    // Starts the sandbox, points the client at it and logs member `userId` in.
    sandbox::InProcess& sandbox(int64_t userId = 10001)
    {
        if (!sandbox_) {
            sandbox_ = kiv_test::startSandbox();
            if (userId)
                login(userId);
        }
        return *sandbox_;
    }

    void login(int64_t userId)
    {
        std::string token = sandbox_->server().store().createSession(userId);
        ATUsersModel profile;
        profile.userId = static_cast<int32_t>(userId);
        profile.userName = "测试鞋友";
        KQUserManager::sharedInstance().saveUser(profile, token);
    }

    // Runs queued work and lets every running animation end.
    void settle()
    {
        runUntilIdle();
        kit::testing::settleAnimations();
        runUntilIdle();
    }

    // Waits (in real time, the virtual clock standing still) for network answers.
    bool waitFor(const std::function<bool()>& done, double seconds = 10)
    {
        return kit::RunLoop::main().runUntil(done, seconds);
    }

    // Pushes a screen onto the host navigation controller and lets it appear.
    void push(const std::shared_ptr<kit::ViewController>& screen)
    {
        nav_->pushViewController(screen, false);
        settle();
    }

    // The request parameters the sandbox received for `path`, common keys left out.
    std::vector<kit::Json> sentParams(const std::string& path)
    {
        std::vector<kit::Json> out;
        for (const auto& record : sandbox_->requestLog(path)) {
            out.push_back(kiv_test::withoutCommonParams(record.params));
        }
        return out;
    }

    // The analytics events written so far, oldest first.
    std::vector<Event> events() const
    {
        kit::dispatch::drainBackground();
        std::vector<Event> out;
        std::ifstream in(kit::AnalyticsService::shared().eventsPath());
        std::string line;
        while (std::getline(in, line)) {
            auto record = kit::Json::parse(line, nullptr, false);
            if (!record.is_object() || record.value("type", "") != "event")
                continue;
            out.push_back({record.value("event", ""), record.value("attributes", kit::Json::object()).dump()});
        }
        return out;
    }

    std::filesystem::path home_;
    std::unique_ptr<sandbox::InProcess> sandbox_;
    std::shared_ptr<kit::ViewController> root_;
    std::shared_ptr<kit::NavigationController> nav_;
    std::shared_ptr<kit::Window> window_;
};

} // namespace account_test
