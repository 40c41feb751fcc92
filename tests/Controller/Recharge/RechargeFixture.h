#pragma once

// The running program against the sandbox for the coin roads: launched through its own start-up
// wiring, a member logged in with a balance the server holds, and helpers to read the store and
// the windows.
#include <memory>
#include <string>
#include <vector>

#include "tests/support/AppFixture.h"
#include "tests/support/ScreenDriver.h"

#include "Util/VexorConstants.h"
#include "Util/XQAlertWindow.h"
#include "Util/XQCashierService.h"
#include "Util/XQRechareWindow.h"
#include "api/AppSettings.h"
#include "core/KQUserManager.h"
#include "core/KQUtilToast.h"
#include "kit/base/UserDefaults.h"
#include "kit/services/PaymentQueue.h"
#include "kit/testing/Finder.h"
#include "kit/testing/Screenshot.h"
#include "kit/testing/Touch.h"
#include "kit/ui/Application.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"
#include "sandbox/handlers/Community.h"
#include "shell/KivAppDelegate.h"

namespace recharge_test {

constexpr int64_t kMember = 10001;

class RechargeTest : public kiv_test::AppTest {
protected:
    const char* homeTag() const override { return "recharge"; }
    void releaseScreens() override { delegate_.reset(); }

    // The program started with member `userId` logged in, holding `balance` coin on the server
    // and in the cached profile; `products` keeps that many of the sample configuration's (cut
    // from the configuration once: a later start in the test keeps what is left).
    void launch(int64_t balance, size_t products = 5, int64_t userId = kMember)
    {
        // A program started before in the test is put away first (a start at another width takes
        // that width).
        if (delegate_) {
            if (auto window = delegate_->window())
                window->setHidden(true);
            releaseScreens();
            settle();
        }
        sandbox();
        setServerBalance(balance, userId);
        if (products < 5) {
            sandbox().server().store().update("client_init", [&](kit::Json& init) {
                kit::Json& pay = init["pay"];
                while (pay.size() > products)
                    pay.erase(pay.size() - 1);
            });
        }
        login(userId);
        kit::UserDefaults::standard().setString(AppSettings::shared().appVersion(), "lastLoadVersion");
        delegate_ = std::static_pointer_cast<KivAppDelegate>(makeAppDelegate());
        kit::Application::sharedApplication().setDelegate(delegate_);
        kit::Application::sharedApplication().launch({});
        ASSERT_TRUE(waitFor([&] { return !delegate_->isRequestInit(); }));
        advance(3.5);
        settle();
        refreshProfile();
        ASSERT_EQ(currentUserInfo().amount, balance);
    }

    void setServerBalance(int64_t balance, int64_t userId = kMember)
    {
        sandbox::community::changeById(sandbox().server().store(), "members", "members", "userId", userId,
                                       [&](kit::Json& m) { m["amount"] = balance; });
    }
    int64_t serverBalance(int64_t userId = kMember)
    {
        return kit::json::integer(sandbox::community::ownRecord(sandbox().server().store(), userId), "amount");
    }
    // The cached profile read again from /users/my.
    void refreshProfile()
    {
        const auto asked = requestParams("/users/my").size();
        KQUserManager::sharedInstance().saveUserInfo();
        ASSERT_TRUE(waitFor([&] { return requestParams("/users/my").size() > asked; }));
        ASSERT_TRUE(waitFor([&] { return kit::net::HttpSession::unfinishedTaskCount() == 0; }));
        settle();
    }
    // Runs until no request is out, then settles.
    void answer()
    {
        ASSERT_TRUE(waitFor([&] { return kit::net::HttpSession::unfinishedTaskCount() == 0; }));
        settle();
        ASSERT_TRUE(waitFor([&] { return kit::net::HttpSession::unfinishedTaskCount() == 0; }));
        settle();
    }

    size_t eventCount(const std::string& event, const std::string& value)
    {
        size_t n = 0;
        const std::string attributes = R"({"version_2":")" + value + R"("})";
        for (const auto& e : events())
            n += e.name == event && e.attributes == attributes;
        return n;
    }

    std::string shot(const std::string& name, double width) const
    {
        return std::string(RECHARGE_SHOTS_DIR) + "/" + name + "-" + std::to_string(static_cast<int>(width)) + ".png";
    }

    std::shared_ptr<KivAppDelegate> delegate_;
};

} // namespace recharge_test
