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

#include "tests/support/AppFixture.h"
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
    bool operator==(const Event& other) const
    {
        return name == other.name && kit::json::compact(attributes) == kit::json::compact(other.attributes);
    }
};

inline std::ostream& operator<<(std::ostream& out, const Event& event)
{
    return out << event.name << kit::json::compact(event.attributes);
}

// The same object with its keys in alphabetical order (objects compare in key order).
inline kit::Json sortedKeys(const kit::Json& object)
{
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
          }))
    {}
    int count = 0;
    kit::Json userInfo;
    kit::ObserverToken token;
};

// The application fixture with a host window holding a plain screen, and the sandbox server with
// member 10001 logged in.
class SheetsTest : public kiv_test::AppTest {
protected:
    const char* homeTag() const override { return "sheets"; }

    void SetUp() override
    {
        AppTest::SetUp();
        login(10001);

        host_ = kit::create<kit::ViewController>();
        window_ = kit::Window::create();
        window_->setRootViewController(host_);
        window_->makeKeyAndVisible();
        settle();
    }

    void releaseScreens() override
    {
        window_.reset();
        host_.reset();
    }

    // The request parameters the sandbox received for `path`, common keys left out.
    std::vector<kit::Json> sentParams(const std::string& path)
    {
        std::vector<kit::Json> out;
        for (const auto& params : requestParams(path))
            out.push_back(sortedKeys(params));
        return out;
    }

    // The analytics events written so far, oldest first.
    std::vector<Event> events() const
    {
        std::vector<Event> out;
        for (const auto& record : analyticsRecords())
            out.push_back({record.value("event", ""), record.value("attributes", kit::Json::object())});
        return out;
    }

    std::shared_ptr<kit::ViewController> host_;
    std::shared_ptr<kit::Window> window_;
};

} // namespace sheets_test
