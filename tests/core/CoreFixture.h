#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "tests/support/AppTestHome.h"
#include "api/ATClasses.h"
#include "api/AppSettings.h"
#include "core/KQUserManager.h"
#include "core/KQUtilToast.h"
#include "core/RZAutoCodingWarp.h"
#include "core/TQMonitorPointManager.h"
#include "core/XQDefaultModel.h"
#include "core/XQHttpManager.h"
#include "core/XQServerUrl.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Files.h"
#include "kit/base/RunLoop.h"
#include "kit/base/UserDefaults.h"
#include "sandbox/InProcess.h"

// A fresh app home for each test, the core's shared services reset, and (on demand) the sandbox
// server with the client pointed at it and signing with its token and salt.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ATClasses::registerAll(); // as the application does at launch
        home_ = kiv_test::freshAppHome("core");
        KQUtil::clearRecentToasts();
    }

    void TearDown() override
    {
        kit::dispatch::drainBackground();
        kit::RunLoop::main().runUntilIdle();
        sandbox_.reset();
        ::unsetenv("KIV_APP_TOKEN");
        ::unsetenv("KIV_SIGN_SALT");
        AppSettings::reload();
        TQMonitorPointManager::resetForTesting();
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

    bool waitFor(const std::function<bool()>& done, double seconds = 10)
    {
        return kit::RunLoop::main().runUntil(done, seconds);
    }

    std::filesystem::path home_;
    std::unique_ptr<sandbox::InProcess> sandbox_;
};
