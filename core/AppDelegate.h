#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace kit {
class Application;
class NavigationController;
} // namespace kit

inline constexpr const char* kNotificationInitFinished = "kNotificationInitFinished";
inline constexpr const char* kNotificationEnterMainPage = "kNotificationEnterMainPage";

// The holder of the push device token (64 lower-case hex digits, none until the platform gives it).
class XQDeviceToken final {
public:
    static XQDeviceToken& sharedInstance();
    const std::string& token() const { return token_; }
    // Stores the token and sends it to /notice/list at once.
    void setToken(std::string token);
    static void resetForTesting();

private:
    std::string token_;
};

// The application delegate as the layers below the composition root see it: the few operations
// they call. The launch sequence, the tabs, the guest screens and push routing are the program's
// own (shell/KivAppDelegate.h), which installs itself here. Main thread only.
class AppDelegate {
public:
    virtual ~AppDelegate() = default;

    // The installed delegate; until the program installs one, a stand-by one that has no screens
    // (no root navigation) and opens nothing.
    static std::shared_ptr<AppDelegate> shared();
    static void setShared(std::shared_ptr<AppDelegate> delegate);

    // The navigation controller at the root of the key window (null before there is one).
    virtual std::shared_ptr<kit::NavigationController> rootNavController() = 0;
    // Presents the guest screens over the root, the login screen on top when `atLogin` (a login
    // that expired, a screen that needs a member).
    virtual void showGuestView(bool animated, bool atLogin) = 0;
    // A member has just logged in: the member's tabs replace the guest screens.
    virtual void loginSeccess() = 0;
    virtual void selectTabIndex(int64_t index) = 0;
    // Asks the platform for remote notifications.
    virtual void setupPush(kit::Application& app);
    // A newly registered member finished the post-registration screen: the trends home shows its
    // first-registration guide. Nothing without a trends home.
    virtual void showFirstRegistGuide() {}
    // Shows (false) or removes (true) the message dot over the tab bar's second tab.
    virtual void messageRedDotHidden(bool hidden) { (void)hidden; }
};
