#include <cstdlib>

#include <gtest/gtest.h>

#include "app/AppDelegateFactory.h"
#include "app/HostBridge.h"
#include "kit/base/RunLoop.h"
#include "kit/base/UserDefaults.h"
#include "kit/services/BackendService.h"
#include "kit/services/PushService.h"
#include "kit/testing/Sandbox.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/Application.h"
#include "kit/ui/Window.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"

#include "api/users/ATUsersModel.h"
#include "core/AppDelegate.h"
#include "core/AppSettings.h"
#include "core/KQUserManager.h"
#include "core/XQServerUrl.h"
#include "core/XQStandInScreens.h"

namespace {

// The program's own wiring (the host bridge between the push service and the application) with
// the real application delegate against the sandbox: a member who logs in after launch registers
// for pushes, and the device token reaches the delegate, the server and the backend service.
class PushRegistrationTest : public kit::testing::VirtualClockTest {
protected:
    void SetUp() override {
        VirtualClockTest::SetUp();
        sandbox_ = std::make_unique<kit::testing::Sandbox>();
        setenv("KIV_APP_TOKEN", sandbox_->appToken().c_str(), 1);
        setenv("KIV_SIGN_SALT", sandbox_->signingSalt().c_str(), 1);
        AppSettings::reload();
        XQServerUrl::resetForTesting();
        XQServerUrl::sharedInstance().setEnvironmentUrl(sandbox_->baseUrl());
        KQUserManager::resetForTesting();
        XQChatManager::resetForTesting();
        XQDeviceToken::resetForTesting();
        kit::PushService::resetSharedForTesting();
        kit::BackendService::resetSharedForTesting();
        kit::Application::resetForTesting();
    }
    void TearDown() override {
        bridge_.reset();
        AppDelegate::setShared(nullptr);
        for (auto& w : kit::Window::allWindows()) w->setHidden(true);
        kit::Application::resetForTesting();
        KQUserManager::resetForTesting();
        XQServerUrl::resetForTesting();
        kit::RunLoop::main().runUntilIdle();
        sandbox_.reset();
        unsetenv("KIV_APP_TOKEN");
        unsetenv("KIV_SIGN_SALT");
        AppSettings::reload();
        VirtualClockTest::TearDown();
    }

    std::unique_ptr<kit::testing::Sandbox> sandbox_;
    std::unique_ptr<HostBridge> bridge_;
};

TEST_F(PushRegistrationTest, ALoginAfterLaunchDeliversTheDeviceToken) {
    KQUserManager::sharedInstance().logout();
    kit::UserDefaults::standard().setString(AppSettings::shared().appVersion(), "lastLoadVersion");
    auto& app = kit::Application::sharedApplication();
    app.setDelegate(makeKivAppDelegate());
    bridge_ = std::make_unique<HostBridge>();
    bridge_->launch({});
    ASSERT_TRUE(kit::RunLoop::main().runUntil([] { return !AppDelegate::shared()->isRequestInit(); }, 20.0));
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
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return sandbox_->requestLog("/notice/list").size() == 1; }, 20.0));
    EXPECT_EQ(XQDeviceToken::sharedInstance().token(), expected);
    auto request = sandbox_->requestLog("/notice/list").front();
    EXPECT_EQ(request.params.value("iosPushToken", ""), expected);
    EXPECT_EQ(request.params.value("pushToken", ""), expected);
    EXPECT_EQ(kit::BackendService::shared().deviceTokenText(), expected) << "the backend's push registration";
}

} // namespace
