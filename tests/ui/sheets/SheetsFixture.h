#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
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
#include "kit/base/NotificationCenter.h"
#include "kit/base/RunLoop.h"
#include "kit/base/UserDefaults.h"
#include "kit/net/HttpSession.h"
#include "kit/services/AnalyticsService.h"
#include "sandbox/InProcess.h"
#include "kit/testing/Touch.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/Application.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"

namespace sheets_test {

// One analytics event as the hosted client wrote it.
struct Event {
    std::string name;
    kit::Json attributes;
    bool operator==(const Event& other) const {
        return name == other.name && kit::json::compact(attributes) == kit::json::compact(other.attributes);
    }
};

inline std::ostream& operator<<(std::ostream& out, const Event& event) {
    return out << event.name << kit::json::compact(event.attributes);
}

// The same object with its keys in alphabetical order (objects compare in key order).
inline kit::Json sortedKeys(const kit::Json& object) {
    std::map<std::string, kit::Json> sorted;
    for (auto it = object.begin(); it != object.end(); ++it)
        sorted[it.key()] = it.value();
    kit::Json out = kit::Json::object();
    for (auto& [key, value] : sorted)
        out[key] = value;
    return out;
}

// Counts the notifications of one name and keeps the last user info.
struct NoticeCounter {
    explicit NoticeCounter(const std::string& name)
        : token(kit::NotificationCenter::defaultCenter().addObserver(name, [this](const kit::Notification& n) {
              ++count;
              userInfo = n.userInfo;
          })) {}
    int count = 0;
    kit::Json userInfo;
    kit::ObserverToken token;
};

// A fresh app home per test on the virtual clock, the analytics client started, a host window
// with a plain screen, and the sandbox server with member 10001 logged in.
class SheetsTest : public kit::testing::VirtualClockTest {
protected:
    void SetUp() override {
        VirtualClockTest::SetUp();
        home_ = kiv_test::freshAppHome("sheets");
        KQUtil::clearRecentToasts();
        kit::Application::resetForTesting();
        kit::AnalyticsService::resetSharedForTesting();
        kit::AnalyticsService::shared().startWithConfigure({});

        sandbox_ = kiv_test::startSandbox();
        login(10001);

        host_ = kit::create<kit::ViewController>();
        window_ = kit::Window::create();
        window_->setRootViewController(host_);
        window_->makeKeyAndVisible();
        settle();
    }

    void TearDown() override {
        for (auto& w : kit::Window::allWindows())
            w->setHidden(true);
        window_.reset();
        host_.reset();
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
        kit::AnalyticsService::resetSharedForTesting();
        VirtualClockTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(home_, ec);
    }

    void login(int64_t userId) {
        std::string token = sandbox_->server().store().createSession(userId);
        ATUsersModel profile;
        profile.userId = static_cast<int32_t>(userId);
        profile.userName = "测试鞋友";
        KQUserManager::sharedInstance().saveUser(profile, token);
    }

    // Runs queued work and lets every running animation end.
    void settle() {
        runUntilIdle();
        kit::testing::settleAnimations();
        runUntilIdle();
    }

    // Waits (in real time, the virtual clock standing still) for network answers.
    bool waitFor(const std::function<bool()>& done, double seconds = 10) {
        return kit::RunLoop::main().runUntil(done, seconds);
    }

    // The request parameters the sandbox received for `path`, common keys left out.
    std::vector<kit::Json> sentParams(const std::string& path) {
        std::vector<kit::Json> out;
        for (const auto& record : sandbox_->requestLog(path)) {
            out.push_back(sortedKeys(kiv_test::withoutCommonParams(record.params)));
        }
        return out;
    }

    // The analytics events written so far, oldest first.
    std::vector<Event> events() const {
        std::vector<Event> out;
        std::ifstream in(kit::AnalyticsService::shared().eventsPath());
        std::string line;
        while (std::getline(in, line)) {
            auto record = kit::Json::parse(line, nullptr, false);
            if (!record.is_object() || record.value("type", "") != "event")
                continue;
            out.push_back({record.value("event", ""), record.value("attributes", kit::Json::object())});
        }
        return out;
    }

    std::filesystem::path home_;
    std::unique_ptr<sandbox::InProcess> sandbox_;
    std::shared_ptr<kit::ViewController> host_;
    std::shared_ptr<kit::Window> window_;
};

} // namespace sheets_test
