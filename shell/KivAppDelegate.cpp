/*
 * Brings the app from launch to its main screen and then routes what reaches it. Launch puts a
 * window up, covers it with a boot picture or an effect view and asks the server for the start
 * configuration; requestInit_ keeps the cover up while that request runs, and hideLaunchView()
 * then uncovers the root navigation. The tab bar is built on first use from the login state of
 * that moment, so a login drops it and builds another. Guest screens are presented over the root,
 * and a notification that opens the app waits in infoDict_ until the app is active.
 */
#include "shell/KivAppDelegate.h"

#include <algorithm>

#include "kit/base/Clock.h"
#include "kit/base/Dispatch.h"
#include "kit/base/Log.h"
#include "kit/base/Numbers.h"
#include "kit/base/Text.h"
#include "kit/base/UserDefaults.h"
#include "kit/net/HttpSession.h"
#include "kit/net/ImageLoader.h"
#include "kit/services/LaunchOptions.h"
#include "kit/services/LocalNotification.h"
#include "kit/services/SocialLoginService.h"
#include "kit/ui/FirstFrame.h"
#include "kit/ui/Screen.h"
#include "kit/ui/SearchBar.h"
#include "kit/ui/TabBarItem.h"
#include "kit/ui/Layer.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewAnimation.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/Window.h"
#include "kit/graphics/Image.h"
#include "kit/base/Json.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

#include "Model/Routes/DiscoverRoutes.h"
#include "Model/Routes/TrendsRoutes.h"
#include "core/PushRoutes.h"
#include "core/ScreenRouter.h"
#include "api/ATClasses.h"
#include "api/client/ATClientInitFacade.h"
#include "api/notice/ATNoticeListFacade.h"
#include "api/AppSettings.h"
#include "core/DTJsonDecoder.h"
#include "core/KQUserManager.h"
#include "core/KQUtilFiles.h"
#include "core/KQUtilToast.h"
#include "core/RZAutoCodingWarp.h"
#include "core/TQMonitorPointManager.h"
#include "core/TQRpcClient.h"
#include "core/XQAnalytics.h"
#include "core/XQDefaultModel.h"
#include "core/XQServerUrl.h"
#include "core/XQTheme.h"
#include "Controller/Base/XQDotService.h"
#include "Controller/Discover/DiscoverFeature.h"
#include "Controller/Login/LoginFeature.h"
#include "Controller/Trends/TrendsFeature.h"
#include "Util/IM/XQChatManager.h"
#include "Util/IM/XQIMParser.h"
#include "Tools/Share/XQShareViewController.h"
#include "shell/XQEffectViewController.h"
#include "shell/XQLaunchViewController.h"
#include "Model/Routes/MessageCenterRoutes.h"
#include "Model/Routes/MeRoutes.h"
#include "Model/Routes/NewsRoutes.h"
#include "core/ScreenRouter.h"
#include "ui/XQRefreshableScreen.h"
#include "ui/XQNavigationController.h"
#include "ui/XQRootNavViewController.h"
#include "ui/XQTabBarViewController.h"
#include "ui/XQViewController.h"
#include "Util/VexorConstants.h"

namespace {

// isLogin() is the module function of Util/VexorConstants.h: whether a member is logged in.

struct TabSpec {
    const char* title;
    const char* image;
    const char* selectedImage;
};
// The order is fixed by position: tabbarController() gives entry i to its i-th root screen,
// kTabAnalytics uses the same index, and trendsController(), msgRootController() and
// mineViewController() ask for tabs 0, 1 and 3 by number. Moving an entry means changing all of
// these together.
const TabSpec kTabs[4] = {{"动态", "tab_trends", "tab_trends_sel"},
                          {"发现", "tab_msg", "tab_msg_sel"},
                          {"资讯", "tab_news", "tab_news_sel"},
                          {"我", "tab_mini", "tab_mine_sel"}};
// Sent as they stand as the "version_1" value of the "tabBar" event, so another spelling here
// would start a separate value in the statistics.
const char* const kTabAnalytics[4] = {"trend", "message", "infomation", "my"};
const kit::Color kTabTint = XQTheme::red;

// The screen at the bottom of a tab's navigation stack, whatever has been pushed over it. Null
// when there is no tab bar, no tab at that index, no navigation controller in the tab, an empty
// stack, or a root of another type. A tab bar built while logged out has no tabs, so every index
// gives null then.
template <class T> std::shared_ptr<T> rootOfTab(const std::shared_ptr<XQTabBarViewController>& tabs, size_t index)
{
    if (!tabs || index >= tabs->viewControllers().size())
        return nullptr;
    auto nav = std::dynamic_pointer_cast<kit::NavigationController>(tabs->viewControllers()[index]);
    if (!nav || nav->viewControllers().empty())
        return nullptr;
    return std::dynamic_pointer_cast<T>(nav->viewControllers().front());
}

} // namespace

// --- Shared delegate ---------------------------------------------------------------------------

KivAppDelegate::~KivAppDelegate() = default;

std::shared_ptr<kit::ApplicationDelegate> makeAppDelegate()
{
    // The delegate has to be owned by a shared_ptr from the start: its timers, observers and
    // request callbacks take weak_from_this(), which would be empty otherwise, and they would do
    // nothing.
    auto delegate = std::make_shared<KivAppDelegate>();
    AppDelegate::setShared(delegate);
    return delegate;
}

// --- Launch ------------------------------------------------------------------------------------

bool KivAppDelegate::didFinishLaunchingWithOptions(kit::Application& app, const kit::LaunchOptions& options)
{
    // The request client, the features' screens and hooks wired up before anything sends or opens.
    registerFeatures();
    // Every model and result class known by name before the first cached record or answer is decoded.
    ATClasses::registerAll();
    (void)XQCache::sharedInstance();
    // finishRequestInit() measures from here whether the effect view has had its
    // bootAnimationTime_ seconds.
    startupTime_ = kit::Clock::now();
    app.setStatusBarStyle(kit::StatusBarStyle::lightContent);
    // Settled before the root is chosen: on a version's first start the real root and the guest
    // screens are left to hideLaunchView().
    thisVersionFirstLoad_ = clearCacheWhenNewVersion();

    // The boot picture is read and decoded on a background thread while the root is built; the
    // launch screen takes that read as it loads (doing it itself if it has not begun), so that its
    // first frame shows it.
    auto bootKey = XQDefaultModel::sharedInstance().bootAnimation();
    auto& imageCache = kit::net::ImageLoader::shared().imageCache();
    // Decided once for the whole launch: hiddenLaunchEffect() and finishRequestInit() go by this
    // flag to know which of the two launch controllers exists. A configured picture that is not on
    // disk yet gives the effect view instead.
    bootFromImage_ = !bootKey.empty() && imageCache.diskImageExists(bootKey);
    XQLaunchViewController::PictureAhead bootPicture;
    if (bootFromImage_)
        bootPicture = XQLaunchViewController::readBootPictureAhead(bootKey);

    window_ = kit::Window::create(kit::Screen::mainScreen().bounds());
    // On a version's first start an empty controller stands behind the launch view;
    // hideLaunchView() swaps in the root navigation when the launch view begins to go.
    if (thisVersionFirstLoad_)
        window_->setRootViewController(kit::create<kit::ViewController>());
    else
        window_->setRootViewController(rootNavController());
    window_->makeKeyAndVisible();
    if (!thisVersionFirstLoad_ && !isLogin())
        showGuestView(true, false);

    bootAnimationTime_ = 3.0;
    launchViewShown_ = true;
    if (bootFromImage_) {
        launchController_ = kit::create<XQLaunchViewController>();
        // Handed over before view() is asked for, because the launch screen takes the picture
        // while its view loads.
        launchController_->setBootPictureAhead(std::move(bootPicture));
        auto launchView = launchController_->view();
        launchView->setFrame(window_->bounds());
        window_->addSubview(launchView);
        launchController_->startCountdown();
    } else {
        auto effectView = effectController()->view();
        effectView->setFrame(window_->bounds());
        window_->addSubview(effectView);
        std::weak_ptr<KivAppDelegate> weakSelf = weak_from_this();
        // If the configuration request is still running after these 3 seconds,
        // hiddenLaunchEffect() returns without doing anything and finishRequestInit() hides the
        // effect view later. With an answer after 1.2 s this timer does the hiding; with one after
        // 4 s, finishRequestInit() does.
        kit::dispatch::after(bootAnimationTime_, [weakSelf] {
            if (auto self = weakSelf.lock())
                self->hiddenLaunchEffect();
        });
    }

    requestInit();

    // The hosted services and the event monitor's page hooks wait for the first frame, unless a
    // notification or an address started the app (see startHostedServices).
    launchOptions_ = options;
    if (options.empty()) {
        kit::afterFirstFrame([weakSelf = std::weak_ptr<KivAppDelegate>(weak_from_this())] {
            if (auto self = weakSelf.lock())
                self->startHostedServices();
        });
    } else {
        startHostedServices();
    }

    // The memory tier keeps about two screenfuls of pictures at their displayed size (a list's
    // pictures are reduced to their views): what is on screen plus what scrolled just off it. Views
    // hold the pictures they show themselves; further back is read from the disk tier again.
    const auto& screen = kit::Screen::mainScreen();
    // Points times scale squared gives pixels: a screen of 375 x 667 points at scale 2 has
    // 1,000,500 of them, so the limit becomes 2,001,000. The floor of 1,000,000 takes over on
    // screens below 500,000 pixels.
    const double screenPixels = screen.bounds().width() * screen.bounds().height() * screen.scale() * screen.scale();
    imageCache.setTotalCostLimit(std::max<uint64_t>(1'000'000, static_cast<uint64_t>(2 * screenPixels)));
    // The cancel button of search bars: black before system 9.0, else the theme colour.
    kit::SearchBar::setAppearanceCancelButtonTintColor(kSystemVersion() < 9.0f ? kit::Color::blackColor()
                                                                               : XQTheme::theme);
    // The loading indicator's 25 pictures are not on the first screen: they are decoded on the
    // main loop's next turn, after the first frame.
    kit::dispatch::main([weakSelf = std::weak_ptr<KivAppDelegate>(weak_from_this())] {
        if (auto self = weakSelf.lock())
            self->preLoadIndicator();
    });
    app.setApplicationIconBadgeNumber(0);

    std::weak_ptr<KivAppDelegate> weakSelf = weak_from_this();
    auto& center = kit::NotificationCenter::defaultCenter();
    // The observers hold the delegate weakly, so the notification center does not keep it alive; a
    // notification that comes after its end is ignored.
    observers_.push_back(
        center.addObserver(kit::kApplicationWillResignActiveNotification, [weakSelf](const kit::Notification&) {
            if (auto self = weakSelf.lock())
                self->appWillResignActive();
        }));
    observers_.push_back(
        center.addObserver(kit::kApplicationDidBecomeActiveNotification, [weakSelf](const kit::Notification&) {
            if (auto self = weakSelf.lock())
                self->appDidBecomeActive();
        }));

    // Handled last, when the window, the features and the launch state are in place: processing a
    // notification may build the tab bar and its screens. If the app is still inactive here, the
    // payload is only stored for applicationDidBecomeActive().
    if (options.remoteNotification)
        didReceiveRemoteNotification(app, *options.remoteNotification);
    if (options.localNotification)
        didReceiveLocalNotification(app, *options.localNotification);
    return true;
}

// Called after the first frame, at a launch with options, when an address is opened and when the
// device token arrives; whichever comes first does the work, with the options kept in
// launchOptions_.
void KivAppDelegate::startHostedServices()
{
    if (hostedServicesStarted_)
        return;
    // Set before the work, so that a call made from within the setup returns at once.
    hostedServicesStarted_ = true;
    setupHostedServices(launchOptions_);
    TQMonitorPointManager::sharedInstance().setupAutoMonitor();
}

// True on the first start after the version changed, when the stored "lastLoadVersion" differs
// from the running one: with "1.2" stored and "1.3" running the caches are cleared and "1.3" is
// stored, and the next start returns false. The result also steers the launch, which then starts
// on an empty root.
bool KivAppDelegate::clearCacheWhenNewVersion()
{
    auto version = AppSettings::shared().appVersion();
    auto& defaults = kit::UserDefaults::standard();
    if (defaults.stringForKey("lastLoadVersion") == version)
        return false;
    defaults.setString(version, "lastLoadVersion");
    defaults.synchronize();
    RZAutoCodingWarp::clearAllCache();
    // Profile, counters, trends and bound accounts, stored only for the member who asked and never
    // over a change made meanwhile.
    KQUserManager::sharedInstance().saveUserInfo(true);
    return true;
}

std::shared_ptr<XQEffectViewController> KivAppDelegate::effectController()
{
    // Made on first use and dropped when the launch view has gone. Code that must not bring it
    // back, such as hiddenLaunchEffect(), tests the member instead of calling this.
    if (!effectController_)
        effectController_ = kit::create<XQEffectViewController>();
    return effectController_;
}

// --- Configuration request ---------------------------------------------------------------------

void KivAppDelegate::preLoadIndicator()
{
    // The pictures go by the names "1" to "25". The returned images are dropped: the point is that
    // they have been loaded before an indicator asks for them.
    for (int i = 1; i <= 25; ++i)
        (void)kit::Image::named(std::to_string(i));
}

void KivAppDelegate::requestInit()
{
    // Set before the first attempt and cleared by finishRequestInit(); while it is set
    // hiddenLaunchEffect() refuses, so the launch view covers the app until the configuration is
    // in or given up. Three attempts that all run into their 10 s timeout hold it for about 30 s.
    requestInit_ = true;
    // The share picture comes into the image cache; the share service is made once it has.
    if (auto url = AppSettings::shared().value("shareLogoUrl"); !url.empty()) {
        kit::net::ImageLoader::shared().prefetchURLs(
            {url}, nullptr, [](size_t, size_t) { (void)XQShareViewController::sharedInstance(); });
    }
    kit::dispatch::async([] { KQUtil::deleteImageCacheSevenDayFiles(); });
    attemptInit(0);
}

// Up to three attempts, one after the other at once, each on a session of its own with a 10 s
// timeout; this road skips the request client's answer handling.
void KivAppDelegate::attemptInit(int attempt)
{
    kit::net::SessionConfiguration configuration;
    configuration.timeoutInterval = 10;
    auto session = kit::net::HttpSession::create(configuration);
    auto url = XQServerUrl::sharedInstance().serverUrl() + "/client/init";
    std::weak_ptr<KivAppDelegate> weakSelf = weak_from_this();
    // The callback keeps its own reference to the session, as the local one ends with this method
    // while the request is still running. The delegate is held weakly, so an answer that comes
    // after its end is dropped and no further attempt starts.
    session->GET(url, TQRpcClient::packetParams(kit::Json::object()),
                 [weakSelf, attempt, session](const std::optional<kit::Json>& json, const std::optional<kit::Error>&,
                                              const kit::net::Response&) {
                     auto self = weakSelf.lock();
                     if (!self)
                         return;
                     // A missing answer, or one that is not a JSON object, is decoded as an empty
                     // object, so transport errors and bad answers take the same road: whatever
                     // does not give status 200 counts as a failed attempt.
                     auto result = DTJsonDecoder::decoder().decodeShared<ATClientInitResult>(
                         json && json->is_object() ? *json : kit::Json::object());
                     bool ok = result && result->status == 200;
                     if (ok) {
                         // The model is replaced before the notification goes out, so its
                         // observers already read the new configuration.
                         XQDefaultModel::sharedInstance().setIniModel(
                             std::make_shared<const ATInitModel>(result->data));
                         kit::NotificationCenter::defaultCenter().post(kNotificationInitFinished);
                     } else if (attempt == 2) {
                         // Attempts count from 0, so this is the third failure; the first two are
                         // retried without telling the user or recording an event.
                         KQUtil::showText("初始数据获取异常", self->window_);
                         XQAnalytics::recordEventValue("initFailed", "natvie_log");
                     }
                     // One chain of attempts ends here once: a success at attempt 0 finishes at
                     // once, while failures at 0 and 1 lead on to attempt 2, which finishes
                     // whatever its result.
                     if (ok || attempt == 2)
                         self->finishRequestInit();
                     else
                         self->attemptInit(attempt + 1);
                 });
}

void KivAppDelegate::finishRequestInit()
{
    // Cleared first, because hiddenLaunchEffect() returns while it is set.
    requestInit_ = false;
    // The effect view is hidden from here only when its 3 seconds are already over; before that,
    // the timer set at launch is still to come and does it. A boot picture is not hidden from
    // here.
    if (!bootFromImage_ && kit::Clock::now() - startupTime_ > bootAnimationTime_)
        hiddenLaunchEffect();
}

// --- Launch view -------------------------------------------------------------------------------

void KivAppDelegate::hiddenLaunchEffect()
{
    // Callers may come too early or more than once. While the configuration request runs nothing
    // happens; afterwards the controller that matches bootFromImage_ is hidden, and once that
    // controller is gone a further call has no effect.
    if (requestInit_)
        return;
    if (!bootFromImage_) {
        if (!effectController_)
            return;
        std::weak_ptr<KivAppDelegate> weakSelf = weak_from_this();
        hideLaunchView(effectController_->view(), [weakSelf] {
            auto self = weakSelf.lock();
            if (!self || !self->effectController_)
                return;
            // Runs after the view has left the window: the animation stops, the controller goes,
            // and the pictures are released last, when this controller no longer needs them.
            self->effectController_->stopAnimation();
            self->effectController_.reset();
            XQEffectViewController::releasePictures();
        });
        return;
    }
    if (!launchController_)
        return;
    std::weak_ptr<KivAppDelegate> weakSelf = weak_from_this();
    hideLaunchView(launchController_->view(), [weakSelf] {
        auto self = weakSelf.lock();
        if (!self || !self->launchController_)
            return;
        // The countdown is stopped before the delegate lets go of its controller.
        self->launchController_->stopCountdown();
        self->launchController_.reset();
    });
}

// A second request while the hide animation runs is refused: the completion, the push
// registration and the notification run once per launch.
void KivAppDelegate::hideLaunchView(const std::shared_ptr<kit::View>& view, std::function<void()> completion)
{
    // Starts the fade and returns; what follows the animation call runs at once, while the launch
    // view is still fading, and only the completion block waits for the end.
    if (!view || hiding_)
        return;
    hiding_ = true;
    std::weak_ptr<KivAppDelegate> weakSelf = weak_from_this();
    std::weak_ptr<kit::View> weakView = view;
    kit::ViewAnimation::animateWithDuration(
        0.25,
        [weakView] {
            if (auto v = weakView.lock()) {
                // The view grows to twice its size while it fades almost to nothing; the
                // completion below then takes it out of the window.
                v->setAlpha(0.01);
                v->setTransform(kit::AffineTransform::makeScale(2.0, 2.0));
            }
        },
        [weakSelf, weakView, completion](bool) {
            if (auto v = weakView.lock())
                v->removeFromSuperview();
            if (completion)
                completion();
            auto self = weakSelf.lock();
            if (!self)
                return;
            self->launchViewShown_ = false;
            self->hiding_ = false;
            // Posted after the completion has run, so observers find the launch view gone. Members
            // who log in later get the same notification from loginSeccess().
            if (isLogin())
                kit::NotificationCenter::defaultCenter().post(kNotificationEnterMainPage);
            if (XQDefaultModel::sharedInstance().isGuestFormat())
                LoginFeature::showMarvelousAnimation(*self->quickLoginViewController());
        });
    // The empty root of a version's first start is replaced now, so that the fading view uncovers
    // the real screens. The launch view is brought to the front again because the new root's view
    // would otherwise lie over it.
    if (thisVersionFirstLoad_) {
        window_->setRootViewController(rootNavController());
        window_->bringSubviewToFront(view);
        if (!isLogin())
            showGuestView(true, false);
    }
    // Someone who is not logged in yet is registered for push by loginSeccess() instead.
    if (isLogin())
        setupPush(kit::Application::sharedApplication());
    KQUtil::forceUpdateIfNeed(rootNavController());
}

// --- Life cycle callbacks ----------------------------------------------------------------------

void KivAppDelegate::applicationDidBecomeActive(kit::Application&)
{
    // An object in infoDict_ means that a notification opened the app and its screen has not been
    // shown yet; processRemoteNotification() puts it there.
    if (infoDict_.is_object()) {
        auto payload = std::move(infoDict_);
        // Emptied before the screen is pushed, so that the same notification is not opened again
        // the next time the app becomes active.
        infoDict_ = kit::Json();
        pushWithInfoDict(payload);
    }
}

void KivAppDelegate::applicationDidReceiveMemoryWarning(kit::Application&)
{
    kit::net::ImageLoader::shared().imageCache().clearMemory();
}

bool KivAppDelegate::handleOpenURL(kit::Application&, const std::string& url)
{
    startHostedServices(); // the social login service knows its platforms' addresses from then
    return kit::SocialLoginService::shared()->handleOpenURL(url);
}

void KivAppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(kit::Application&, const std::string& deviceToken)
{
    // Stored in lower case here, while the backend registration below gets the token as it was
    // delivered.
    XQDeviceToken::sharedInstance().setToken(kit::lowercased(deviceToken));
    startHostedServices(); // the backend's push registration carries its application id
    registerBackendDeviceToken(deviceToken);
}

void KivAppDelegate::didReceiveRemoteNotification(kit::Application&, const kit::Json& userInfo)
{
    processRemoteNotification(userInfo);
}

void KivAppDelegate::didReceiveLocalNotification(kit::Application&, const kit::LocalNotification& notification)
{
    processRemoteNotification(notification.userInfo);
}

void KivAppDelegate::appWillResignActive()
{
    TQMonitorPointManager::sharedInstance().uploadLogData();
}

// Runs from the notification observer set up at launch, apart from applicationDidBecomeActive(),
// which opens the screen of a stored notification.
void KivAppDelegate::appDidBecomeActive()
{
    kit::Application::sharedApplication().setApplicationIconBadgeNumber(0);
    // The first activation belongs to the launch, where requestInit() already fetches the
    // configuration; from the second one on it is fetched again here. Despite its name, the flag
    // is true once that first activation has passed.
    if (!isNotrefFirstLoad_) {
        isNotrefFirstLoad_ = true;
        return;
    }
    std::make_shared<ATClientInitFacade>()->initCompletion(
        [](std::shared_ptr<ATClientInitResult> result, std::optional<kit::Error>, std::shared_ptr<const kit::Json>) {
            // A failed refresh is silent and leaves the configuration as it was; there are no
            // further attempts as at launch.
            if (!result || result->status != 200)
                return;
            XQDefaultModel::sharedInstance().setIniModel(std::make_shared<const ATInitModel>(result->data));
            kit::NotificationCenter::defaultCenter().post(kNotificationInitFinished);
        });
}

// --- Root navigation and tabs ------------------------------------------------------------------

std::shared_ptr<kit::NavigationController> KivAppDelegate::rootNavController()
{
    return rootNavViewController();
}

std::shared_ptr<XQRootNavViewController> KivAppDelegate::rootNavViewController()
{
    // Made on first use and kept through a login: loginSeccess() replaces the screen at its
    // bottom, not the controller.
    if (!rootNavController_) {
        rootNavController_ = kit::NavigationController::makeWithRootViewController<XQRootNavViewController>(
            tabbarController());
        rootNavController_->setNavigationBarHidden(true);
    }
    return rootNavController_;
}

std::shared_ptr<XQTabBarViewController> KivAppDelegate::tabbarController()
{
    // Kept until loginSeccess() drops it. Whether it has tabs depends on the login state when it
    // was built, so a change of that state does not show in an existing one.
    if (tabbarController_)
        return tabbarController_;
    auto tabs = kit::create<XQTabBarViewController>();
    if (isLogin()) {
        // Same order as kTabs, which gives each of them its title and images below.
        std::vector<std::shared_ptr<kit::ViewController>> roots{
            ScreenRouter::shared().make(XQThredsRoute{}), ScreenRouter::shared().make(XQDiscoverRoute{}),
            ScreenRouter::shared().make(XQNewsRootRoute{}), ScreenRouter::shared().make(XQMineRoute{})};
        std::vector<std::shared_ptr<kit::ViewController>> navs;
        for (size_t i = 0; i < roots.size(); ++i) {
            auto nav = XQNavigationController::makeWithRoot(roots[i]);
            auto item = nav->tabBarItem();
            item->setTitle(kTabs[i].title);
            item->setImage(kit::Image::namedIfExists(kTabs[i].image));
            item->setSelectedImage(kit::Image::namedIfExists(kTabs[i].selectedImage));
            navs.push_back(nav);
        }
        tabs->setViewControllers(navs);
    }
    tabs->setSelectedIndex(0);
    tabs->tabBar()->setTintColor(kTabTint);
    tabs->setDelegate(weak_from_this());
    // Takes the new bar as an argument because tabbarController_ is not set yet: a call to
    // tabbarController() from there would start building a second one.
    registerTabDots(*tabs);
    tabbarController_ = tabs;
    return tabbarController_;
}

std::shared_ptr<XQThredsViewController> KivAppDelegate::trendsController()
{
    return TrendsFeature::asTrendsHome(rootOfTab<kit::ViewController>(tabbarController(), 0));
}
std::shared_ptr<XQDiscoverViewController> KivAppDelegate::msgRootController()
{
    return DiscoverFeature::asDiscoverScreen(rootOfTab<kit::ViewController>(tabbarController(), 1));
}
std::shared_ptr<kit::ViewController> KivAppDelegate::mineViewController()
{
    return rootOfTab<kit::ViewController>(tabbarController(), 3);
}

void KivAppDelegate::showFirstRegistGuide()
{
    if (auto home = trendsController())
        TrendsFeature::showFirstRegistGuide(*home);
}

void KivAppDelegate::selectTabIndex(int64_t index)
{
    // Checked before the cast, which would turn -1 into a huge index.
    if (index < 0)
        return;
    tabbarController()->setSelectedIndex(static_cast<size_t>(index));
}

// The red dots over the discover and me tabs; the red-dot service decides when they show.
void KivAppDelegate::registerTabDots(XQTabBarViewController& tabs)
{
    // The width of one of the four tabs. Tab n has its centre at (n + 0.5) * w, and the dots sit 8
    // points right of it: on a screen 375 points wide w is 93.75, so the discover dot starts at
    // 148.625 and the two on the me tab at 336.125.
    double w = kit::Screen::mainScreen().bounds().width() / 4;
    auto& dots = XQDotService::sharedInstance();
    // Moves the dot without changing its size. The reference to the bar is used only during this
    // method, as `place` does not outlive it.
    auto place = [&tabs](const std::shared_ptr<kit::View>& dot, kit::Point origin) {
        auto frame = dot->frame();
        frame.origin = origin;
        dot->setFrame(frame);
        tabs.tabBar()->addSubview(dot);
    };
    // This dot and the "forumNum" one share a place on the me tab, so together they look like a
    // single dot; didSelectViewController() hides both when that tab is chosen.
    place(dots.registerUpdateVersion("root_tab", 10), {3.5 * w + 8, 8});
    place(dots.registerParentDot(dotKeys_, 10), {1.5 * w + 8, 8});
    place(dots.registerParentDot({"forumNum"}, 10), {3.5 * w + 8, 8});
}

void KivAppDelegate::didSelectViewController(kit::TabBarController& tabs, kit::ViewController&)
{
    auto i = tabs.selectedIndex();
    auto& dots = XQDotService::sharedInstance();
    if (i == 1)
        dots.hiddenParentDot(dotKeys_);
    if (i == 3) {
        dots.hiddenUpdateVersion("root_tab");
        dots.hiddenParentDot({"forumNum"});
    }
    // The bound protects the lookup in kTabAnalytics, which has four entries.
    if (i < 4)
        XQAnalytics::recordEvent("tabBar", kit::Json{{"version_1", kTabAnalytics[i]}});
    // Told on every selection, with false for the other tabs, so that the service also learns when
    // the discover tab is left.
    dots.focusParentDot(dotKeys_, i == 1);
    // selectedIndex_ still holds the previous choice here, so equality means a tap on the tab
    // already shown. On the trends and news tabs that refreshes the topmost screen, if it can
    // refresh; a tap that comes from another tab does not.
    if (i == selectedIndex_ && (i == 0 || i == 2)) {
        auto nav = std::dynamic_pointer_cast<kit::NavigationController>(tabs.selectedViewController());
        auto top = nav ? nav->topViewController() : nullptr;
        if (auto screen = std::dynamic_pointer_cast<XQRefreshableScreen>(top))
            screen->refreshData();
    }
    kit::ViewAnimation::setAnimationsEnabled(true);
    // Updated last, because the comparison above needs the previous index.
    selectedIndex_ = static_cast<uint32_t>(i);
}

// --- Guest screens and login -------------------------------------------------------------------

std::shared_ptr<XQQuickLoginViewController> KivAppDelegate::quickLoginViewController()
{
    if (!quickLoginViewController_)
        quickLoginViewController_ = LoginFeature::makeQuickLoginScreen();
    return quickLoginViewController_;
}

std::shared_ptr<XQGuestViewController> KivAppDelegate::guestViewController()
{
    if (!guestViewController_)
        guestViewController_ = LoginFeature::makeGuestScreen();
    return guestViewController_;
}

std::shared_ptr<XQGuestNavController> KivAppDelegate::guestNavController()
{
    if (guestNavController_)
        return guestNavController_;
    // The guest format decides which screen the navigation starts with and which login page is
    // recorded. The event goes out when a navigation is built, not when an existing one is
    // returned.
    if (XQDefaultModel::sharedInstance().isGuestFormat()) {
        guestNavController_ = LoginFeature::makeGuestNav(quickLoginViewController());
        XQAnalytics::recordEventVersion2Value("login", "loginPageA");
    } else {
        guestNavController_ = LoginFeature::makeGuestNav(guestViewController());
        XQAnalytics::recordEventVersion2Value("login", "loginPageB");
    }
    return guestNavController_;
}

void KivAppDelegate::showGuestView(bool animated, bool atLogin)
{
    auto root = rootNavController();
    // Two ways to find guest screens already up: the visible screen belongs to a guest navigation,
    // or the root has presented one. In both cases a second one is not put over it.
    auto visible = root->visibleViewController();
    if (visible && LoginFeature::isGuestNav(visible->navigationController()))
        return;
    if (LoginFeature::isGuestNav(root->presentedViewController()))
        return;
    // Dropped so that each showing builds a fresh navigation, reads the guest format again and
    // records its login page. The login screens themselves are kept in their own members and used
    // again as its root.
    guestNavController_.reset();
    LoginFeature::presentGuestNav(*root, guestNavController(), animated, atLogin);
}

void KivAppDelegate::loginSeccess()
{
    KQUserManager::sharedInstance().saveUserInfo();
    // A bar built while logged out has no tabs, so it is dropped and tabbarController() builds
    // another. isLogin() has to be true by now, or the new bar would be empty too.
    tabbarController_.reset();
    auto root = rootNavController();
    auto screens = root->viewControllers();
    // Only the bottom screen is exchanged: a stack of old bar and page X becomes new bar and page
    // X. An empty stack gets the bar as its first screen.
    if (screens.empty())
        screens.push_back(tabbarController());
    else
        screens[0] = tabbarController();
    root->setViewControllers(screens, false);
    kit::dispatch::after(0.5, [] { kit::NotificationCenter::defaultCenter().post(kNotificationEnterMainPage); });
    setupPush(kit::Application::sharedApplication());
    openChatClient();
}

void KivAppDelegate::openChatClient()
{
    auto user = KQUserManager::sharedInstance().loginUser();
    if (!user)
        return;
    auto& chat = XQChatManager::sharedInstance();
    // A client that belongs to another member is replaced before anything is attached to it or
    // opened.
    if (user->userId != chat.defaultClient()->clientId())
        chat.resetDefaultClient();
    // One receiver serves every client, kept in a member so that it outlives this call. It is
    // attached on each call, since the client may just have been replaced, and before openLink(),
    // so that the first messages already find it.
    if (!chatReceiver_)
        chatReceiver_ = std::make_shared<ChatReceiver>();
    chat.defaultClient()->setDelegate(chatReceiver_);
    chat.openLink();
}

void KivAppDelegate::ChatReceiver::imClientLoginRefused(kit::IMClient&, const kit::Error&)
{
    XQChatManager::sharedInstance().linkLoginRefused();
}

void KivAppDelegate::ChatReceiver::didReceiveTypedMessage(kit::IMClient&, const std::shared_ptr<kit::IMConversation>& conversation,
                                                          const std::shared_ptr<kit::IMTextMessage>& message)
{
    // Messages without a conversation, or without a text message object, are dropped.
    if (conversation && message)
        XQIMParser::shareInstance().processMessageReceived(conversation, message);
}

// --- Legacy dots ---------------------------------------------------------------------------------

namespace {
std::shared_ptr<kit::View> makeLegacyDot(double x, int tag)
{
    auto dot = kit::View::create({x, 8, 10, 10});
    dot->setBackgroundColor(kTabTint);
    // Half the side of the 10 x 10 view, which makes it a circle.
    dot->layer().setCornerRadius(5);
    dot->setClipsToBounds(true);
    dot->setTag(tag);
    return dot;
}

void showDotOnTab(const std::shared_ptr<kit::View>& dot, bool hidden, size_t tab,
                  const std::shared_ptr<XQTabBarViewController>& tabs)
{
    // The dot marks a tab the user is not looking at: a request to show it on the selected tab
    // takes it away instead.
    if (!hidden && tabs->selectedIndex() != tab)
        tabs->tabBar()->addSubview(dot);
    else
        dot->removeFromSuperview();
}
} // namespace

std::shared_ptr<kit::View> KivAppDelegate::genRedDot()
{
    if (!redDotView_)
        redDotView_ = makeLegacyDot(2.5 * kit::Screen::mainScreen().bounds().width() / 4 + 8, 3);
    return redDotView_;
}

std::shared_ptr<kit::View> KivAppDelegate::genRedDotMy()
{
    // Made once and reused, at the same place over the me tab as the dots of registerTabDots().
    if (!redDotMyView_)
        redDotMyView_ = makeLegacyDot(3.5 * kit::Screen::mainScreen().bounds().width() / 4 + 8, 4);
    return redDotMyView_;
}

void KivAppDelegate::messageRedDotHidden(bool hidden)
{
    showDotOnTab(genRedDot(), hidden, 1, tabbarController());
}

void KivAppDelegate::myRedDotHidden(bool hidden)
{
    showDotOnTab(genRedDotMy(), hidden, 3, tabbarController());
}

// --- Push routing ------------------------------------------------------------------------------

void KivAppDelegate::processRemoteNotification(const kit::Json& payload)
{
    // Without a member logged in the notification is dropped, not kept for after the login.
    if (!isLogin())
        return;
    // An inactive app is on its way to the front, so the payload waits for
    // applicationDidBecomeActive(), which opens its screen. In the other states no screen is
    // opened; the discover screen, if there is one, just asks for its messages.
    if (kit::Application::sharedApplication().applicationState() == kit::Application::State::inactive) {
        // A payload that is not an object is stored as an empty one, because
        // applicationDidBecomeActive() recognises a waiting notification by its being an object.
        infoDict_ = payload.is_object() ? payload : kit::Json::object();
        return;
    }
    if (auto discover = msgRootController())
        DiscoverFeature::requestMessage(*discover);
}

PushTarget KivAppDelegate::pushRouteFor(const kit::Json& payload)
{
    return PushRoutes::shared().targetFor(payload);
}

void KivAppDelegate::pushWithInfoDict(const kit::Json& payload)
{
    const auto target = pushRouteFor(payload);
    auto root = rootNavController();
    root->setNavigationBarHidden(true);
    // An empty class name means that the payload leads to no screen; nothing is recorded or opened
    // then.
    if (target.className.empty())
        return;
    // Recorded before the screen is made, so the event counts even when the router has no screen
    // for the class name.
    if (!target.event.empty())
        XQAnalytics::recordEvent(target.event, target.eventInfo);
    auto screen = ScreenRouter::shared().make(target.className, target.parameters);
    if (!screen)
        return;
    // Set before the push, so that the page has it when it appears. Screens not derived from
    // XQViewController are pushed without it.
    if (target.sweepBackDisabled)
        if (auto page = std::dynamic_pointer_cast<XQViewController>(screen))
            page->setIsSweepBackDisabled(true);
    root->pushViewController(screen, true);
}
