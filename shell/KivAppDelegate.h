#pragma once

#include "kit/services/IMClient.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/AppDelegate.h"
#include "core/PushRoutes.h"
#include "kit/base/Json.h"
#include "kit/base/NotificationCenter.h"
#include "kit/services/LaunchOptions.h"
#include "kit/ui/Application.h"
#include "kit/ui/TabBarController.h"

namespace kit {
class NavigationController;
class View;
class ViewController;
class Window;
} // namespace kit

class XQEffectViewController;
class XQLaunchViewController;
class XQGuestNavController;
class XQGuestViewController;
class XQQuickLoginViewController;
class XQRootNavViewController;
class XQTabBarViewController;
class XQDiscoverViewController;
class XQThredsViewController;

// The application delegate of the program (the composition root): the launch sequence, the launch
// view and the start-up configuration request, the root navigation with its tab bar, the guest
// screens, the login hand-over and push routing. It is the `AppDelegate` the layers below call
// (core/AppDelegate.h). One lives as long as the process.
class KivAppDelegate : public AppDelegate,
                       public kit::ApplicationDelegate,
                       public kit::TabBarControllerDelegate,
                       public std::enable_shared_from_this<KivAppDelegate> {
public:
    ~KivAppDelegate() override;

    // --- Application life cycle -----------------------------------------------------------------
    bool didFinishLaunchingWithOptions(kit::Application& app, const kit::LaunchOptions& options) override;
    void applicationDidBecomeActive(kit::Application& app) override;
    void applicationDidReceiveMemoryWarning(kit::Application& app) override;
    bool handleOpenURL(kit::Application& app, const std::string& url) override;
    void didRegisterForRemoteNotificationsWithDeviceToken(kit::Application& app,
                                                          const std::string& deviceToken) override;
    void didReceiveRemoteNotification(kit::Application& app, const kit::Json& userInfo) override;
    void didReceiveLocalNotification(kit::Application& app, const kit::LocalNotification& notification) override;

    bool clearCacheWhenNewVersion();
    void requestInit();
    void hiddenLaunchEffect();
    void hideLaunchView(const std::shared_ptr<kit::View>& view, std::function<void()> completion);
    // The hosted services, keys from the settings: the social share SDKs, the social login service
    // and analytics, the backend service with its app-open record (and the IM link for a member),
    // then crash reporting.
    void setupHostedServices(const kit::LaunchOptions& options);
    // The hosted services with the launch's options, then the event monitor's page hooks; once per
    // launch. The first screen needs none of them: the launch has them start on the main loop's
    // turn after the first frame (kit/ui/FirstFrame.h), or at once when it was started by a
    // notification or an address (the screen a notification opens records its page, a member's IM
    // link is open for it). What needs one of them sooner starts them where it needs it: an
    // address handed to the app (the social login service knows its platforms), a device token
    // (the backend service's push registration).
    void startHostedServices();
    bool hostedServicesStarted() const { return hostedServicesStarted_; }
    void setupSocialShare();
    void setupSocialAndAnalytics();
    void setupBackendWithLaunchOptions(const kit::LaunchOptions& options);
    // Hands the device token (64 hexadecimal digits) to the backend service's push registration.
    void registerBackendDeviceToken(const std::string& deviceToken);
    void appWillResignActive();
    void appDidBecomeActive();
    // Loads the loading indicator's frames "1" to "25" into the picture cache.
    void preLoadIndicator();

    // --- Navigation -----------------------------------------------------------------------------
    std::shared_ptr<kit::Window> window() const { return window_; }
    std::shared_ptr<kit::NavigationController> rootNavController() override;
    // The same controller with its own type.
    std::shared_ptr<XQRootNavViewController> rootNavViewController();
    std::shared_ptr<XQTabBarViewController> tabbarController();
    void setTabbarController(std::shared_ptr<XQTabBarViewController> controller)
    {
        tabbarController_ = std::move(controller);
    }
    std::shared_ptr<XQThredsViewController> trendsController();
    std::shared_ptr<XQDiscoverViewController> msgRootController();
    std::shared_ptr<kit::ViewController> mineViewController();
    void selectTabIndex(int64_t index) override;
    void showFirstRegistGuide() override;
    // Presents the guest screens over the root, the login screen on top when `atLogin`.
    void showGuestView(bool animated, bool atLogin) override;
    std::shared_ptr<XQGuestNavController> guestNavController();
    std::shared_ptr<XQQuickLoginViewController> quickLoginViewController();
    std::shared_ptr<XQGuestViewController> guestViewController();
    void loginSeccess() override;
    void openChatClient();
    // The IM client's delegate: every typed message goes to the parser; a refused login to the
    // chat manager.
    class ChatReceiver final : public kit::IMClientDelegate {
    public:
        void imClientLoginRefused(kit::IMClient& client, const kit::Error& error) override;
        void didReceiveTypedMessage(kit::IMClient& client, const std::shared_ptr<kit::IMConversation>& conversation,
                                    const std::shared_ptr<kit::IMTextMessage>& message) override;
    };
    const std::vector<std::string>& dotKeys() const { return dotKeys_; }
    void didSelectViewController(kit::TabBarController& tabs, kit::ViewController& controller) override;
    // The two legacy dots of the tab bar (over the discover and the me tab), built once: shown with
    // NO while their tab is not selected, removed by any other call.
    std::shared_ptr<kit::View> genRedDot();
    std::shared_ptr<kit::View> genRedDotMy();
    void messageRedDotHidden(bool hidden) override;
    void myRedDotHidden(bool hidden);
    void processRemoteNotification(const kit::Json& payload);
    void pushWithInfoDict(const kit::Json& payload);
    // Where a push payload leads, read from the payload alone by the rows the features registered
    // (core/PushRoutes.h).
    static PushTarget pushRouteFor(const kit::Json& payload);

    // --- State ----------------------------------------------------------------------------------
    bool isRequestInit() const { return requestInit_; }
    bool thisVersionFirstLoad() const { return thisVersionFirstLoad_; }
    bool bootFromImage() const { return bootFromImage_; }
    double bootAnimationTime() const { return bootAnimationTime_; }
    std::shared_ptr<XQEffectViewController> effectController();
    std::shared_ptr<XQEffectViewController> currentEffectController() const { return effectController_; }
    std::shared_ptr<XQLaunchViewController> launchController() const { return launchController_; }
    const kit::Json& infoDict() const { return infoDict_; }
    uint32_t selectedIndex() const { return selectedIndex_; }
    bool isLaunchViewShown() const { return launchViewShown_; }

private:
    void attemptInit(int attempt);
    void finishRequestInit();
    void registerTabDots(XQTabBarViewController& tabs);

    std::shared_ptr<kit::Window> window_;
    std::shared_ptr<XQRootNavViewController> rootNavController_;
    std::shared_ptr<XQTabBarViewController> tabbarController_;
    std::shared_ptr<XQGuestNavController> guestNavController_;
    std::shared_ptr<XQQuickLoginViewController> quickLoginViewController_;
    std::shared_ptr<XQGuestViewController> guestViewController_;
    std::shared_ptr<XQEffectViewController> effectController_;
    std::shared_ptr<XQLaunchViewController> launchController_;
    std::shared_ptr<kit::View> redDotView_;
    std::shared_ptr<kit::View> redDotMyView_;
    std::vector<std::string> dotKeys_{"officialNum", "trendsReplyNum", "trendsFavNum",
                                      "XQLeanCloudKey_chatParentDotNum", "identifyNum"};
    kit::Json infoDict_;
    bool isNotrefFirstLoad_ = false;
    uint32_t selectedIndex_ = 0;
    double startupTime_ = 0;
    bool requestInit_ = false;
    bool thisVersionFirstLoad_ = false;
    bool bootFromImage_ = false;
    double bootAnimationTime_ = 3.0;
    kit::LaunchOptions launchOptions_;
    bool hostedServicesStarted_ = false;
    bool launchViewShown_ = false;
    bool hiding_ = false;
    std::vector<kit::ObserverToken> observers_;
    std::shared_ptr<ChatReceiver> chatReceiver_;
};

// Makes the application's delegate and makes it the shared one (the program's entry uses it).
std::shared_ptr<kit::ApplicationDelegate> makeAppDelegate();

// Has every feature register its screens and hooks with the layers below (the screen router, the
// request client's notice counts, the web screen's share action), makes the request client the
// transport of the API layer and gives the shared uploader its host from the settings. The delegate
// calls it at launch; tests that run features without a launch call it themselves. Idempotent.
void registerFeatures();
