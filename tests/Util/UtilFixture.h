#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

#include "tests/support/AppTestHome.h"
#include "api/users/ATUsersModel.h"
#include "api/AppSettings.h"
#include "core/KQUserManager.h"
#include "core/RZAutoCodingWarp.h"
#include "core/XQDefaultModel.h"
#include "core/XQHttpManager.h"
#include "core/XQServerUrl.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/base/UserDefaults.h"
#include "sandbox/InProcess.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/Window.h"
#include "sandbox/Store.h"

// A fresh app home per test on the virtual clock, with the sandbox server (started on demand) and
// the client pointed at it.
class UtilTest : public kit::testing::VirtualClockTest {
protected:
    void SetUp() override
    {
        VirtualClockTest::SetUp();
        home_ = kiv_test::freshAppHome("util");
    }

    void TearDown() override
    {
        for (auto& window : kit::Window::allWindows()) window->setHidden(true);
        kit::dispatch::drainBackground();
        kit::RunLoop::main().runUntilIdle();
        sandbox_.reset();
        ::unsetenv("KIV_APP_TOKEN");
        ::unsetenv("KIV_SIGN_SALT");
        AppSettings::reload();
        KQUserManager::resetForTesting();
        XQServerUrl::resetForTesting();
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

    void login(int64_t userId)
    {
        std::string token = sandbox().server().store().createSession(userId);
        ATUsersModel profile;
        profile.userId = static_cast<int32_t>(userId);
        profile.userName = "测试鞋友";
        KQUserManager::sharedInstance().saveUser(profile, token);
    }

    // Waits in real time (the virtual clock standing still) for network answers.
    bool waitFor(const std::function<bool()>& done, double seconds = 10)
    {
        return kit::RunLoop::main().runUntil(done, seconds);
    }

    std::filesystem::path home_;
    std::unique_ptr<sandbox::InProcess> sandbox_;
};
