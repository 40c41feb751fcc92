#pragma once

// The one application fixture: every screen, widget and service test of the application builds on
// kiv_test::AppTest, which gives each test a fresh app home on the virtual clock with every shared
// instance back to the state of a new process, the analytics client started, and (on demand) the
// sandbox server with the client signing for it and a member logged in.
//
// A new shared instance adds its reset to resetSharedInstances(), once, in its place in the order;
// one of the screens or the composition root adds it to tests/support/ScreenResets.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/AppTestHome.h"
#include "tests/support/SharedResets.h"
#include "api/users/ATUsersModel.h"
#include "api/AppSettings.h"
#include "core/AppDelegate.h"
#include "core/KQUserManager.h"
#include "core/KQUtilToast.h"
#include "core/TQMonitorPointManager.h"
#include "core/XQDefaultModel.h"
#include "core/ScreenRouter.h"
#include "core/XQServerUrl.h"
#include "kit/base/Clock.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Json.h"
#include "kit/base/RunLoop.h"
#include "kit/net/HttpSession.h"
#include "kit/net/ImageLoader.h"
#include "kit/net/UploadManager.h"
#include "kit/services/AnalyticsService.h"
#include "kit/services/IMTransport.h"
#include "kit/services/Services.h"
#include "kit/testing/Touch.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/Application.h"
#include "kit/ui/FirstFrame.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "sandbox/InProcess.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"

namespace kiv_test {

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

// The main screen back to the one the program's first fixture found: the default, or the one a
// program-wide environment chose before any test. A test that shows its screens at other sizes
// (the screenshots at three widths) leaves its last size to no later test.
inline void restoreProgramScreen()
{
    struct Mode {
        kit::Size size;
        double scale;
    };
    static const Mode program{kit::Screen::mainScreen().bounds().size, kit::Screen::mainScreen().scale()};
    kit::Screen::configureMain(program.size, program.scale);
}

// Every shared instance back to the state of a new process. The order: the main screen first (the
// screens' metrics derive from its width), then the screens and windows that hold services (share
// sheet, login box, chat, shaken fields, metrics: those of the layers the program links,
// tests/support/ScreenResets.cpp), then what tests read back (toasts), the core's services, and
// last the platform's (images, application, hosted services, analytics). The app home's defaults
// and caches are reset by freshAppHome.
inline void resetSharedInstances()
{
    restoreProgramScreen();
    for (auto reset : screenLayerResets())
        reset();
    AppDelegate::setShared(nullptr);
    // The screens the features registered (a test that ran the start-up wiring leaves them).
    ScreenRouter::shared().resetForTesting();
    XQDeviceToken::resetForTesting();
    KQUtil::clearRecentToasts();
    KQUserManager::resetForTesting();
    XQServerUrl::resetForTesting();
    XQDefaultModel::resetForTesting();
    TQMonitorPointManager::resetForTesting();
    kit::net::ImageLoader::resetShared();
    kit::net::UploadManager::resetSharedForTesting();
    kit::Application::resetForTesting();
    kit::resetPresentationsForTesting();
    kit::resetFirstFrameForTesting();
    kit::services::resetAllForTesting();
    kit::AnalyticsService::resetSharedForTesting();
}

class AppTest : public kit::testing::VirtualClockTest {
protected:
    // The app home's name part (<temp>/kiv-<tag>-<pid>-<test name>).
    virtual const char* homeTag() const = 0;
    // Drops the test's own windows, screens and delegates; runs after every window was hidden and
    // before the run loop drains.
    virtual void releaseScreens() {}

    void SetUp() override
    {
        VirtualClockTest::SetUp();
        home_ = freshAppHome(homeTag());
        resetSharedInstances();
        kit::AnalyticsService::shared().startWithConfigure({});
    }

    void TearDown() override
    {
        for (auto& window : kit::Window::allWindows())
            window->setHidden(true);
        releaseScreens();
        kit::net::ImageLoader::resetShared();
        kit::dispatch::drainBackground();
        kit::RunLoop::main().runUntilIdle();
        expectNoPresentationRunning();
        sandbox_.reset();
        // Emptied, never unset: an unset moves the environment's entries under a thread that may
        // still read it (a picture's decoding asks for its settings), see SandboxCredentials.h.
        ::setenv("KIV_APP_TOKEN", "", 1);
        ::setenv("KIV_SIGN_SALT", "", 1);
        ::setenv("KIV_UPLOAD_HOST", "", 1);
        AppSettings::reload();
        resetSharedInstances();
        VirtualClockTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(home_, ec);
    }

    // At the end of a test: no presentation or dismissal of its own still runs. One does after a
    // test that stopped halfway, or let an animated one run without settling it: its animation goes
    // with the run loop's timers, so it would never end and would refuse every later presentation.
    // The fixture then starts the next test with none (resetSharedInstances).
    static void expectNoPresentationRunning()
    {
        EXPECT_FALSE(kit::isPresentationInProgress())
            << "a presentation or dismissal still runs at the end of the test: let it end (settle())";
    }

    // What the test's sandbox runs besides its HTTP side (its IM service, say).
    virtual sandbox::InProcess::Options sandboxOptions() const { return {}; }

    // Starts the sandbox (once) and points the client at it.
    sandbox::InProcess& sandbox()
    {
        if (!sandbox_)
            sandbox_ = startSandbox(sandboxOptions());
        return *sandbox_;
    }

    // Logs member `userId` in with a session of the sandbox (started when it is not yet).
    void login(int64_t userId)
    {
        std::string token = sandbox().server().store().createSession(userId);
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

    // Waits (in real time, the virtual clock standing still) for network answers. The limit only
    // ends a wait that would never end: a loaded machine may take many seconds per answer.
    bool waitFor(const std::function<bool()>& done, double seconds = 180)
    {
        return kit::RunLoop::main().runUntil(done, seconds);
    }

    // The virtual clock moves only while the program waits on a timer: before each step the work
    // under way outside the main loop arrives in real time (workUnderWay), so that a time-out, a
    // retry or an animation never runs ahead of an answer the program is about to get, however
    // slow the machine. Each timer due within `seconds` runs at its own time, as
    // VirtualClockTest::advance runs it.
    void advance(double seconds)
    {
        auto& loop = kit::RunLoop::main();
        const double target = kit::Clock::now() + std::max(0.0, seconds);
        // (a bound for a timer that keeps firing at the same instant; the loop's own advance
        // bounds it after)
        for (int step = 0; step < 1'000'000; ++step) {
            letWorkArrive();
            const double next = kit::Clock::now() + loop.secondsUntilNextTimer();
            if (!(next <= target))
                break;
            loop.advance(std::max(0.0, next - kit::Clock::now()));
        }
        loop.advance(std::max(0.0, target - kit::Clock::now()));
    }

    // Steps the clock by `step` (advance) until `done()` holds, at most `maxSeconds` of virtual
    // time; `done()` is asked once the work under way has arrived.
    bool advanceUntil(const std::function<bool()>& done, double maxSeconds = 60, double step = 0.01)
    {
        kit::RunLoop::main().runUntilIdle(100'000);
        for (double t = 0; t < maxSeconds; t += step) {
            letWorkArrive();
            if (done())
                return true;
            advance(step);
        }
        letWorkArrive();
        return done();
    }

    // Work under way outside the main loop that the program will hear of: requests (but those a
    // fault of the sandbox holds back on purpose), tasks of the serial queues, requests to an XMPP
    // server; the background pool's tasks letWorkArrive drains. A live stream's reading and a
    // peer's message still on its way through a server are not counted: wait for what they bring
    // in real time (waitFor).
    bool workUnderWay() const
    {
        const size_t held = sandbox_ ? sandbox_->server().heldByFaults() : 0;
        return kit::net::HttpSession::unfinishedTaskCount() > held || kit::dispatch::unfinishedSerialTaskCount() > 0 ||
               kit::im::unansweredRequestCount() > 0;
    }

    // A test whose work stays under way on purpose while timers are to fire (a server that never
    // answers and is no fault of the sandbox, an XMPP server slowed down, a background task it
    // holds: the pool is drained without a limit) says so: from then on the clock moves without
    // waiting for work under way.
    void letTimersRunDuringWork() { timersRunDuringWork_ = true; }

    // Lets the work under way arrive and the main loop handle what it brought, until a whole round
    // hands out nothing new (an answer may start the next request). The limit only ends a wait
    // that would never end; work still under way then fails the test, once.
    // A program that keeps feeding its loop (a stream's frames) ends the rounds at kWorkRounds.
    void letWorkArrive()
    {
        auto& loop = kit::RunLoop::main();
        for (int round = 0; round < kWorkRounds; ++round) {
            loop.runUntilIdle(100'000);
            if (timersRunDuringWork_)
                return;
            // (the pool's tasks post what they bring before they count as done)
            kit::dispatch::drainBackground();
            if (!workUnderWay()) {
                if (!loop.hasPendingTasks())
                    return;
                continue;
            }
            if (!loop.runUntil([this] { return !workUnderWay(); }, kWorkLimitSeconds)) {
                ADD_FAILURE() << "work still under way after " << kWorkLimitSeconds
                              << " s while the clock was to move: a request that never ends? (letTimersRunDuringWork "
                                 "when it is held on purpose)";
                timersRunDuringWork_ = true;
            }
        }
    }
    static constexpr double kWorkLimitSeconds = 180;
    static constexpr int kWorkRounds = 40;
    bool timersRunDuringWork_ = false;

    // The request parameters the sandbox received for `path`, the keys the client adds to every
    // request left out.
    std::vector<kit::Json> requestParams(const std::string& path)
    {
        std::vector<kit::Json> out;
        for (const auto& record : sandbox_->requestLog(path))
            out.push_back(withoutCommonParams(record.params));
        return out;
    }

    // The analytics records written so far, oldest first; `type` keeps one kind ("event",
    // "pageBegin", ...), empty keeps all.
    std::vector<kit::Json> analyticsRecords(const std::string& type = "event") const
    {
        kit::dispatch::drainBackground();
        std::vector<kit::Json> out;
        std::ifstream in(kit::AnalyticsService::shared().eventsPath());
        std::string line;
        while (std::getline(in, line)) {
            auto record = kit::Json::parse(line, nullptr, false);
            if (!record.is_object())
                continue;
            if (!type.empty() && record.value("type", "") != type)
                continue;
            out.push_back(std::move(record));
        }
        return out;
    }

    // The analytics events written so far, oldest first.
    std::vector<Event> events() const
    {
        std::vector<Event> out;
        for (const auto& record : analyticsRecords())
            out.push_back({record.value("event", ""), record.value("attributes", kit::Json::object()).dump()});
        return out;
    }

    std::filesystem::path home_;
    std::unique_ptr<sandbox::InProcess> sandbox_;
};

} // namespace kiv_test
