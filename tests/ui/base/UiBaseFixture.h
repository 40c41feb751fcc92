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
#include "api/AppSettings.h"
#include "core/KQUserManager.h"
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

// The application fixture (the analytics client started, so page views are written) with a window
// to show screens in and, on demand, the sandbox server with the request client pointed at it.
class UiBaseTest : public kiv_test::AppTest {
protected:
    const char* homeTag() const override { return "uibase"; }

    void releaseScreens() override { window_.reset(); }

    // Shows `root` in a window and lets its appearance finish.
    std::shared_ptr<kit::Window> show(const std::shared_ptr<kit::ViewController>& root)
    {
        window_ = kit::Window::create();
        window_->setRootViewController(root);
        window_->makeKeyAndVisible();
        settle();
        return window_;
    }

    // The page-view records written so far: "begin:Name" and "end:Name".
    std::vector<std::string> pageViews() const
    {
        std::vector<std::string> out;
        for (const auto& record : analyticsRecords("")) {
            const std::string type = record.value("type", "");
            if (type == "pageBegin")
                out.push_back("begin:" + record.value("page", ""));
            else if (type == "pageEnd")
                out.push_back("end:" + record.value("page", ""));
        }
        return out;
    }

    std::shared_ptr<kit::Window> window_;
};
