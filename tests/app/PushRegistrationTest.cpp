#include <cstdlib>

#include <gtest/gtest.h>

#include "Controller/Live/XQLiveRoomTempViewController.h"
#include "tests/support/AppFixture.h"

#include "Controller/MessageCenter/XQMessageViewController.h"

#include "app/AppDelegateFactory.h"
#include "app/HostBridge.h"
#include "kit/base/RunLoop.h"
#include "kit/base/UserDefaults.h"
#include "kit/base/Clock.h"
#include "kit/services/BackendService.h"
#include "kit/services/LocalNotificationCenter.h"
#include "kit/services/PushService.h"
#include "sandbox/InProcess.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/Application.h"
#include "kit/ui/Window.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"

#include "api/users/ATUsersModel.h"
#include "api/AppSettings.h"
#include "core/KQUserManager.h"
#include "core/XQServerUrl.h"
#include "shell/KivAppDelegate.h"
#include "Controller/ClockIn/XQClockInMainViewController.h"
#include "ui/XQRootNavViewController.h"

namespace {

// The program's own wiring (the host bridge between the push service and the application) with
// the real application delegate against the sandbox: a member who logs in after launch registers
// for pushes, and the device token reaches the delegate, the server and the backend service.
class PushRegistrationTest : public kiv_test::AppTest {
protected:
    const char* homeTag() const override { return "push"; }
    void SetUp() override
    {
        AppTest::SetUp();
        sandbox();
    }
    void releaseScreens() override { bridge_.reset(); }

    // The program's delegate, installed by the launch.
    static std::shared_ptr<KivAppDelegate> delegate()
    {
        return std::dynamic_pointer_cast<KivAppDelegate>(AppDelegate::shared());
    }

    std::unique_ptr<HostBridge> bridge_;
};

TEST_F(PushRegistrationTest, ALoginAfterLaunchDeliversTheDeviceToken)
{
    KQUserManager::sharedInstance().logout();
    kit::UserDefaults::standard().setString(AppSettings::shared().appVersion(), "lastLoadVersion");
    auto& app = kit::Application::sharedApplication();
    app.setDelegate(makeKivAppDelegate());
    bridge_ = std::make_unique<HostBridge>();
    bridge_->launch({});
    ASSERT_TRUE(kit::RunLoop::main().runUntil([] { return !delegate()->isRequestInit(); }, 180));
    advance(3.5);
    EXPECT_FALSE(app.isRegisteredForRemoteNotifications()) << "a guest does not register";
    EXPECT_TRUE(XQDeviceToken::sharedInstance().token().empty());

    std::string session = sandbox_->server().store().createSession(10001);
    ATUsersModel profile;
    profile.userId = 10001;
    KQUserManager::sharedInstance().saveUser(profile, session);
    AppDelegate::shared()->loginSeccess();
    EXPECT_TRUE(app.isRegisteredForRemoteNotifications());

    const std::string expected = kit::PushService::hexText(kit::PushService::shared()->deviceToken());
    ASSERT_EQ(expected.size(), 64u);
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return sandbox_->requestLog("/notice/list").size() == 1; }, 180));
    EXPECT_EQ(XQDeviceToken::sharedInstance().token(), expected);
    auto request = sandbox_->requestLog("/notice/list").front();
    EXPECT_EQ(request.params.value("iosPushToken", ""), expected);
    EXPECT_EQ(request.params.value("pushToken", ""), expected);
    EXPECT_EQ(kit::BackendService::shared().deviceTokenText(), expected) << "the backend's push registration";
}

// What the platform delivers reaches the delegate with the keys the system uses: a push that
// opened the app at launch ("pt" 10 with the room in "v"), a clock-in reminder that fired while the
// app was in the background ("XQLocalNotiName", "XQLocalNotiId", "pt" 9) and a reply push from the
// drop folder; each opens its screen when the app becomes active. In the foreground a payload only
// refreshes the counters and opens nothing.
TEST_F(PushRegistrationTest, PushAndLocalPayloadsReachTheDelegateWithTheSystemsKeys)
{
    kit::UserDefaults::standard().setString(AppSettings::shared().appVersion(), "lastLoadVersion");
    ATUsersModel profile;
    profile.userId = 10001;
    KQUserManager::sharedInstance().saveUser(profile, sandbox_->server().store().createSession(10001));

    auto& app = kit::Application::sharedApplication();
    app.setDelegate(makeKivAppDelegate());
    bridge_ = std::make_unique<HostBridge>();
    bridge_->launch({R"({"aps":{"alert":"直播开始了"},"pt":10,"v":3})"});
    ASSERT_TRUE(bridge_->error().empty()) << bridge_->error();
    ASSERT_TRUE(kit::RunLoop::main().runUntil([] { return !delegate()->isRequestInit(); }, 180));
    advance(3.5);
    auto root = AppDelegate::shared()->rootNavController();
    auto room = std::dynamic_pointer_cast<XQLiveRoomTempViewController>(root->topViewController());
    ASSERT_TRUE(room) << "the launch payload opens the live room";
    EXPECT_EQ(room->roomId(), 3);

    // A daily clock-in reminder fires while the app is in the background.
    app.resignActive();
    app.enterBackground();
    kit::LocalNotification reminder;
    reminder.fireDate = kit::Clock::now() + 60;
    reminder.repeatInterval = kit::CalendarUnit::day;
    reminder.alertBody = "[早起] 时间到了";
    reminder.userInfo = kit::Json{{"XQLocalNotiName", "XQClockInLocalNoti"}, {"XQLocalNotiId", "12"}, {"pt", 9}};
    kit::LocalNotificationCenter::shared()->scheduleLocalNotification(reminder);
    advance(61);
    EXPECT_EQ(root->topViewController(), room) << "nothing opens before the app is active again";
    app.enterForeground();
    app.becomeActive();
    kit::RunLoop::main().runUntilIdle();
    auto clockIn = std::dynamic_pointer_cast<XQClockInMainViewController>(root->topViewController());
    ASSERT_TRUE(clockIn) << "the reminder opens its clock-in";
    EXPECT_EQ(clockIn->clockInId(), 12);

    // A reply push dropped while the app is inactive opens the replies page of the message centre.
    app.resignActive();
    kit::PushService::shared()->deliverRemoteNotification(kit::Json{{"pt", 3}});
    kit::RunLoop::main().runUntilIdle();
    app.becomeActive();
    kit::RunLoop::main().runUntilIdle();
    auto center = std::dynamic_pointer_cast<XQMessageViewController>(root->topViewController());
    ASSERT_TRUE(center);
    // The page shown is the pager's offset, which the opening scrolls to: read once that has ended.
    settle();
    EXPECT_EQ(center->shownPage(), 1);

    // In the foreground the same payloads open nothing.
    const size_t depth = root->viewControllers().size();
    kit::PushService::shared()->deliverRemoteNotification(kit::Json{{"pt", 10}, {"v", 4}});
    kit::LocalNotificationCenter::shared()->presentLocalNotificationNow(reminder);
    kit::RunLoop::main().runUntilIdle();
    app.resignActive();
    app.becomeActive();
    kit::RunLoop::main().runUntilIdle();
    EXPECT_EQ(root->viewControllers().size(), depth);
}

} // namespace
