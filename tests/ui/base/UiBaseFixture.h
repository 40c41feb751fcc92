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
#include "api/AppSettings.h"
#include "core/KQUserManager.h"
#include "core/KQUtil.h"
#include "core/RZAutoCodingWarp.h"
#include "core/XQHttpManager.h"
#include "core/XQServerUrl.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Files.h"
#include "kit/base/Json.h"
#include "kit/base/RunLoop.h"
#include "kit/base/UserDefaults.h"
#include "kit/services/AnalyticsService.h"
#include "sandbox/InProcess.h"
#include "kit/testing/Touch.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/Application.h"
#include "kit/ui/Window.h"

// A fresh app home per test on the virtual clock, the analytics client started (so page views are
// written), a window to show screens in and, on demand, the sandbox server with the request client
// pointed at it.
class UiBaseTest : public kit::testing::VirtualClockTest {
protected:
    void SetUp() override
    {
        VirtualClockTest::SetUp();
        home_ = kiv_test::freshAppHome("uibase");
        KQUtil::clearRecentToasts();
        kit::Application::resetForTesting();
        kit::AnalyticsService::resetSharedForTesting();
        kit::AnalyticsService::shared().startWithConfigure({});
    }

    void TearDown() override
    {
        for (auto& w : kit::Window::allWindows())
            w->setHidden(true);
        window_.reset();
        kit::dispatch::drainBackground();
        kit::RunLoop::main().runUntilIdle();
        sandbox_.reset();
        ::unsetenv("KIV_APP_TOKEN");
        ::unsetenv("KIV_SIGN_SALT");
        AppSettings::reload();
        KQUserManager::resetForTesting();
        XQServerUrl::resetForTesting();
        kit::Application::resetForTesting();
        kit::AnalyticsService::resetSharedForTesting();
        VirtualClockTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(home_, ec);
    }

    sandbox::InProcess& sandbox()
    {
        if (!sandbox_) {
            sandbox_ = kiv_test::startSandbox();
        }
        return *sandbox_;
    }

    // Shows `root` in a window and lets its appearance finish.
    std::shared_ptr<kit::Window> show(const std::shared_ptr<kit::ViewController>& root)
    {
        window_ = kit::Window::create();
        window_->setRootViewController(root);
        window_->makeKeyAndVisible();
        settle();
        return window_;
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

    // The page-view records written so far: "begin:Name" and "end:Name".
    std::vector<std::string> pageViews() const
    {
        std::vector<std::string> out;
        std::ifstream in(kit::AnalyticsService::shared().eventsPath());
        std::string line;
        while (std::getline(in, line)) {
            auto record = kit::Json::parse(line, nullptr, false);
            if (!record.is_object())
                continue;
            const std::string type = record.value("type", "");
            if (type == "pageBegin")
                out.push_back("begin:" + record.value("page", ""));
            else if (type == "pageEnd")
                out.push_back("end:" + record.value("page", ""));
        }
        return out;
    }

    std::filesystem::path home_;
    std::unique_ptr<sandbox::InProcess> sandbox_;
    std::shared_ptr<kit::Window> window_;
};
