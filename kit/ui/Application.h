#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/base/Json.h"
#include "kit/base/MemoryPressure.h"
#include "kit/ui/Responder.h"
#include "kit/ui/ViewController.h"

namespace kit {

class Application;
class Window;
struct LaunchOptions;     // kit/services/LaunchOptions.h
struct LocalNotification; // kit/services/LocalNotification.h

// Posted on the default notification centre as the application changes state.
inline constexpr const char* kApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
inline constexpr const char* kApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* kApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* kApplicationWillEnterForegroundNotification =
    "UIApplicationWillEnterForegroundNotification";
// kApplicationDidReceiveMemoryWarningNotification is in kit/base/MemoryPressure.h, for the lower
// layers' caches.

// The application's side of the life cycle; every operation is optional.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunchingWithOptions(Application& app, const LaunchOptions& options)
    {
        (void)app;
        (void)options;
        return true;
    }
    virtual void applicationWillResignActive(Application& app) { (void)app; }
    virtual void applicationDidEnterBackground(Application& app) { (void)app; }
    virtual void applicationWillEnterForeground(Application& app) { (void)app; }
    virtual void applicationDidBecomeActive(Application& app) { (void)app; }
    virtual void applicationWillTerminate(Application& app) { (void)app; }
    virtual void applicationDidReceiveMemoryWarning(Application& app) { (void)app; }
    // The older form of opening a URL; the newer one below is asked first.
    virtual bool handleOpenURL(Application& app, const std::string& url)
    {
        (void)app;
        (void)url;
        return false;
    }
    virtual bool openURL(Application& app, const std::string& url, const std::string& sourceApplication,
                         const Json& annotation)
    {
        (void)sourceApplication;
        (void)annotation;
        return handleOpenURL(app, url);
    }
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(Application& app, const std::string& deviceToken)
    {
        (void)app;
        (void)deviceToken;
    }
    virtual void didFailToRegisterForRemoteNotificationsWithError(Application& app, const std::string& error)
    {
        (void)app;
        (void)error;
    }
    virtual void didReceiveRemoteNotification(Application& app, const Json& userInfo)
    {
        (void)app;
        (void)userInfo;
    }
    virtual void didReceiveLocalNotification(Application& app, const LocalNotification& notification)
    {
        (void)app;
        (void)notification;
    }
};

// The running application: its state, windows, status bar, badge and the entry points through which
// the shell (or a test) delivers launch, activation, URLs and notifications.
class Application final : public Responder {
public:
    enum class State { active, inactive, background };

    static Application& sharedApplication();
    // Tests: back to a fresh, inactive application without a delegate.
    static void resetForTesting();

    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
    // The application keeps its delegate (as the platform's main function does).
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }

    State applicationState() const { return state_; }
    std::shared_ptr<Window> keyWindow() const;
    std::vector<std::shared_ptr<Window>> windows() const;

    int64_t applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(int64_t n) { badge_ = n; }
    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle style, bool animated = false);
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden, bool animated = false);
    static constexpr double statusBarHeight = 20;
    bool isNetworkActivityIndicatorVisible() const { return networkActivity_; }
    void setNetworkActivityIndicatorVisible(bool visible) { networkActivity_ = visible; }

    // Opens a URL outside the app: nothing is launched here; the URL is recorded for the shell and
    // tests. Answers false for an empty URL.
    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }

    void registerForRemoteNotifications();
    bool isRegisteredForRemoteNotifications() const { return registeredForRemote_; }

    // --- Driven by the shell or a test -------------------------------------------------------------
    // didFinishLaunching, then becomes active.
    void launch(const LaunchOptions& options);
    void resignActive();
    void enterBackground();
    void enterForeground();
    void becomeActive();
    void terminate();
    // The delegate's handler, a notification, then every controller of every window.
    void receiveMemoryWarning();
    bool deliverOpenURL(const std::string& url, const std::string& sourceApplication = "");
    void deliverDeviceToken(const std::string& token);
    void deliverRemoteNotification(const Json& userInfo);
    void deliverLocalNotification(const LocalNotification& notification);

    Responder* nextResponder() const override { return nullptr; }

private:
    Application() = default;
    void post(const char* name);

    std::shared_ptr<ApplicationDelegate> delegate_;
    State state_ = State::inactive;
    int64_t badge_ = 0;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::defaultStyle;
    bool statusBarHidden_ = false;
    bool networkActivity_ = false;
    bool registeredForRemote_ = false;
    std::vector<std::string> openedURLs_;
};

} // namespace kit
