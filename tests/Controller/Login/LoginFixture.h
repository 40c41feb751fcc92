#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/support/AppFixture.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/JsonKeys.h"
#include "kit/net/HttpSession.h"
#include "api/client/ATInitModel.h"
#include "api/AppSettings.h"
#include "core/KQUserManager.h"
#include "core/KQUtilToast.h"
#include "core/RZAutoCodingWarp.h"
#include "core/RZSettingModel.h"
#include "core/TQMonitorPointManager.h"
#include "core/XQDefaultModel.h"
#include "core/XQHttpManager.h"
#include "core/XQServerUrl.h"
#include "kit/base/Crypto.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Files.h"
#include "kit/base/Json.h"
#include "kit/base/Log.h"
#include "kit/base/RunLoop.h"
#include "kit/base/UserDefaults.h"
#include "kit/net/HttpSession.h"
#include "kit/net/ImageLoader.h"
#include "kit/services/AnalyticsService.h"
#include "kit/services/Services.h"
#include "kit/services/SocialLoginService.h"
#include "kit/testing/Finder.h"
#include "sandbox/InProcess.h"
#include "kit/testing/Touch.h"
#include "kit/testing/TypeText.h"
#include "kit/testing/VirtualClock.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/TextField.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "sandbox/Server.h"
#include "sandbox/Store.h"

#include "Controller/Login/XQGuestNavController.h"
#include "Controller/Login/XQGuestViewController.h"
#include "Tools/LoginGate/XQLoginBoxViewController.h"
#include "Tools/LoginGate/XQLoginSupport.h"
#include "shell/KivAppDelegate.h"
#include "ui/XQRootNavViewController.h"
#include "ui/XQTabBarViewController.h"

namespace login_test {

using kiv_test::Event;
using kiv_test::tapView;

// A logged-out member in front of the guest screens: a fresh app home on the virtual clock, the
// sandbox server, an application delegate whose root navigation stands in a visible window, and
// the social login service answering with the accounts the test names per platform.
class LoginFlowTest : public kiv_test::AppTest {
public:
    const char* homeTag() const override { return "login"; }

    void SetUp() override
    {
        AppTest::SetUp();
        RZSettingModel::sharedInstance().setLastLoginID(std::nullopt);
        sandbox();
        registerFeatures(); // as the program does at launch
        XQLoginSupport::setShakeObserver([this](const std::shared_ptr<kit::View>& view) { shaken_.push_back(view); });

        kit::SocialLoginService::shared()->setIdentityProvider(
            [this](const std::string& platform, kit::SocialLoginService::AccountCallback done) {
                auto it = identities_.find(platform);
                if (it == identities_.end()) {
                    done(std::nullopt); // the member cancelled on the platform
                    return;
                }
                done(it->second);
            });
    }

    void TearDown() override
    {
        // Transitions still running (a dismissal after the last login) end before the next test.
        settle();
        XQLoginBoxViewController::resetForTesting();
        AppTest::TearDown();
    }

    void releaseScreens() override
    {
        window_.reset();
        AppDelegate::setShared(nullptr);
        delegate_.reset();
    }

    // The configuration document: `review` keeps the store-review mode (social controls hidden),
    // `landing` makes the quick login landing the guest screen.
    void configure(bool review, bool landing)
    {
        auto init = std::make_shared<ATInitModel>();
        init->appStoreVerify = review ? 0 : 1;
        init->isGuestFormat = landing ? 1 : 0;
        init->privacyUrl = sandbox_->baseUrl() + "/privacy";
        XQDefaultModel::sharedInstance().setIniModel(init);
    }

    // The application's root navigation in a visible window, the guest screens presented over it.
    void openGuestFlow()
    {
        if (!delegate_) {
            delegate_ = std::make_shared<KivAppDelegate>();
            AppDelegate::setShared(delegate_);
            window_ = kit::Window::create();
            window_->setRootViewController(delegate_->rootNavController());
            window_->makeKeyAndVisible();
        }
        delegate_->showGuestView(false, false);
        settle();
    }

    std::shared_ptr<kit::NavigationController> guestNav()
    {
        if (!delegate_)
            return nullptr;
        return std::dynamic_pointer_cast<XQGuestNavController>(
            delegate_->rootNavController()->presentedViewController());
    }

    template <class T> std::shared_ptr<T> top()
    {
        auto nav = guestNav();
        return nav ? std::dynamic_pointer_cast<T>(nav->topViewController()) : nullptr;
    }

    // Pushes a screen onto the guest navigation and lets it appear.
    void push(const std::shared_ptr<kit::ViewController>& screen)
    {
        guestNav()->pushViewController(screen, false);
        settle();
    }

    // Waits (in real time, the virtual clock standing still) for network answers. The limit only
    // ends a wait that would never end: a loaded machine may take many seconds per answer.
    bool waitFor(const std::function<bool()>& done, double seconds = 180)
    {
        return kit::RunLoop::main().runUntil(done, seconds);
    }

    // Waits until the sandbox answered `count` requests to `path` and the answers were handled.
    bool waitForAnswers(const std::string& path, size_t count = 1)
    {
        bool answered = waitFor([&] { return sandbox_->requestLog(path).size() >= count; });
        // The completion runs on the main loop once the answer arrived; other requests (the tabs'
        // feeds) may run at the same time, so wait for the answers to this path to be handled.
        bool handled = waitFor([&] { return kit::net::HttpSession::unfinishedTaskCount(path) == 0; });
        runUntilIdle();
        EXPECT_TRUE(handled) << "requests still unanswered after " << path;
        return answered;
    }

    // Types into a field as the keyboard does (its edit events fire).
    void type(const std::shared_ptr<kit::TextField>& field, const std::string& text)
    {
        field->setText("");
        field->becomeFirstResponder();
        EXPECT_TRUE(kit::testing::typeText(text));
    }

    // Opens the guest home, taps its button titled `title` ("登录", "注册") and answers the screen
    // that comes up when it is a T.
    template <class T> std::shared_ptr<T> openFromGuestHome(const std::string& title)
    {
        openGuestFlow();
        auto home = top<XQGuestViewController>();
        EXPECT_TRUE(home);
        if (!home)
            return nullptr;
        EXPECT_TRUE(
            tapView(kit::testing::findViewByText(home->loginFragmentController()->loginContainerView(), title)));
        settle();
        return top<T>();
    }

    // The request parameters the sandbox received for `path`, common keys left out (compared as
    // sets of keys: the order of a form body is the encoder's business).
    std::vector<kit::Json> sentParams(const std::string& path)
    {
        std::vector<kit::Json> out;
        for (const auto& own : requestParams(path))
            out.push_back(params(own));
        return out;
    }

    static kit::Json params(const kit::Json& value) { return kiv_test::keysSorted(value); }

    // Lets the toasts shown so far go away (they cover the screen for 1.5 s).
    void dismissToasts()
    {
        advance(2.0);
        settle();
    }

    bool recorded(const std::string& name, const std::string& value) const
    {
        for (const auto& e : events()) {
            if (e.name == name && e.attributes.find("\"" + value + "\"") != std::string::npos)
                return true;
        }
        return false;
    }

    bool toastShown(const std::string& text) const
    {
        for (const auto& t : KQUtil::recentToasts()) {
            if (t == text)
                return true;
        }
        return false;
    }

    bool wasShaken(const std::shared_ptr<kit::View>& view) const
    {
        for (const auto& weak : shaken_) {
            if (weak.lock() == view)
                return true;
        }
        return false;
    }

    // The SMS code the sandbox issued last for the number (it only goes to the sandbox's log).
    std::string issuedCode(const std::string& mobile)
    {
        kit::Json codes = kit::json::dictionary(sandbox_->server().store().get("login"), "smsCodes");
        return codes.contains(mobile) ? std::to_string(kit::json::integer(codes, mobile.c_str())) : std::string();
    }

    // The digest the client sends for a password.
    static std::string digest(const std::string& password)
    {
        return kit::md5Hex(password + AppSettings::shared().value("passwordDigestSuffix"));
    }

    // Lets requests time out after a fifth of a second, and delays the path's answers past that.
    void slowDown(const std::string& path)
    {
        sandbox::Fault fault;
        fault.delay = 1.0;
        sandbox_->server().setFault(path, fault);
        kit::net::HttpSession::Configuration configuration;
        configuration.timeoutInterval = 0.2;
        XQHttpManager::sharedInstance().setManager(kit::net::HttpSession::create(configuration));
    }

    // Makes the path answer with a refusal of its own.
    // The server answers `path` with the expired-login status (700), which never reaches the screen.
    void expireLogin(const std::string& path)
    {
        sandbox_->server().setFault(path, sandbox::Fault{sandbox::Fault::Kind::loginExpired});
    }

    void refuse(const std::string& path, int status, const std::string& msg)
    {
        sandbox_->server().router().replace("POST", path, sandbox::Access::signed_, [status, msg](sandbox::Context&) {
            return sandbox::Reply::fail(status, msg);
        });
    }

    // Every file under the app home whose bytes contain `needle`, except `allowed` (file names).
    std::vector<std::string> filesContaining(const std::string& needle, const std::vector<std::string>& allowed = {})
    {
        std::vector<std::string> found;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(home_, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file())
                continue;
            std::string name = it->path().filename().string();
            bool skip = false;
            for (const auto& a : allowed)
                skip = skip || name == a;
            if (skip)
                continue;
            std::ifstream in(it->path(), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            if (bytes.str().find(needle) != std::string::npos)
                found.push_back(it->path().string());
        }
        return found;
    }

    std::map<std::string, kit::SocialAccount> identities_;
    std::vector<std::weak_ptr<kit::View>> shaken_; // the fields shaken since the last clear
    std::shared_ptr<KivAppDelegate> delegate_;
    std::shared_ptr<kit::Window> window_;
};

} // namespace login_test
