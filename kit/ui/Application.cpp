#include "kit/ui/Application.h"

#include "kit/base/Json.h"
#include "kit/base/MemoryPressure.h"
#include "kit/base/NotificationCenter.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/TextLayoutCache.h"
#include "kit/services/PushService.h"
#include "kit/ui/MemoryWarnings.h"
#include "kit/ui/Renderer.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {
// Whether the application has quit since its launch (the shared application is one per process).
bool& terminatedFlag()
{
    static bool terminated = false;
    return terminated;
}
constexpr const char* kApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";
} // namespace

namespace {
Application* gApp = nullptr;
}

Application& Application::sharedApplication()
{
    if (!gApp)
        gApp = new Application(); // lives for the process
    return *gApp;
}

void Application::resetForTesting()
{
    Application& app = sharedApplication();
    app.delegate_.reset();
    app.state_ = State::inactive;
    app.badge_ = 0;
    app.statusBarStyle_ = StatusBarStyle::defaultStyle;
    app.statusBarHidden_ = false;
    app.networkActivity_ = false;
    app.registeredForRemote_ = false;
    terminatedFlag() = false;
    app.openedURLs_.clear();
    ResidentMemoryWatch::setBound(0);
    memory::setWarningReceiver({});
}

std::shared_ptr<Window> Application::keyWindow() const
{
    return Window::keyWindow();
}

std::vector<std::shared_ptr<Window>> Application::windows() const
{
    return Window::allWindows();
}

void Application::setStatusBarStyle(StatusBarStyle style, bool)
{
    statusBarStyle_ = style;
}

void Application::setStatusBarHidden(bool hidden, bool)
{
    statusBarHidden_ = hidden;
}

bool Application::canOpenURL(const std::string& url) const
{
    return url.find(':') != std::string::npos;
}

bool Application::openURL(const std::string& url)
{
    if (!canOpenURL(url))
        return false;
    openedURLs_.push_back(url);
    return true;
}

// The push service answers with the device token on a later turn of the run loop; whoever the shell
// made its delegate hands it on to deliverDeviceToken.
void Application::registerForRemoteNotifications()
{
    registeredForRemote_ = true;
    PushService::shared()->registerForRemoteNotifications();
}

void Application::post(const char* name)
{
    NotificationCenter::defaultCenter().post(name);
}

void Application::launch(const LaunchOptions& options)
{
    state_ = State::inactive;
    terminatedFlag() = false;
    memory::setWarningReceiver([] { Application::sharedApplication().receiveMemoryWarning(); });
    if (delegate_)
        delegate_->didFinishLaunchingWithOptions(*this, options);
    becomeActive();
}

void Application::resignActive()
{
    if (state_ != State::active)
        return;
    if (delegate_)
        delegate_->applicationWillResignActive(*this);
    state_ = State::inactive;
    post(kApplicationWillResignActiveNotification);
}

void Application::enterBackground()
{
    resignActive();
    if (state_ == State::background)
        return;
    state_ = State::background;
    if (delegate_)
        delegate_->applicationDidEnterBackground(*this);
    post(kApplicationDidEnterBackgroundNotification);
}

void Application::enterForeground()
{
    if (state_ != State::background)
        return;
    if (delegate_)
        delegate_->applicationWillEnterForeground(*this);
    state_ = State::inactive;
    post(kApplicationWillEnterForegroundNotification);
}

void Application::becomeActive()
{
    if (state_ == State::active)
        return;
    if (state_ == State::background)
        enterForeground();
    state_ = State::active;
    if (delegate_)
        delegate_->applicationDidBecomeActive(*this);
    post(kApplicationDidBecomeActiveNotification);
}

// A normal quit: resigns active and enters the background first, so what is saved or sent on
// those notices (red dots, the event monitor's queues) is saved or sent; then the delegate is told.
// Once per launch.
void Application::terminate()
{
    if (terminatedFlag())
        return;
    terminatedFlag() = true;
    enterBackground();
    if (delegate_)
        delegate_->applicationWillTerminate(*this);
    post(kApplicationWillTerminateNotification);
}

void Application::receiveMemoryWarning()
{
    if (delegate_)
        delegate_->applicationDidReceiveMemoryWarning(*this);
    post(kApplicationDidReceiveMemoryWarningNotification);
    // What kit keeps and can make again, the same, when next asked for (the notification empties
    // FittingSizeCache and the object caches' memory tiers).
    text_layout_cache::clearEveryThread();
    json::releaseReaderBuffers();
    releaseReducedPictures();
    releaseRecordingsOutsideWindows();
    Image::releaseUnusedNamed();
    for (const auto& w : Window::allWindows())
        if (auto root = w->rootViewController())
            root->sendMemoryWarning();
}

bool Application::deliverOpenURL(const std::string& url, const std::string& sourceApplication)
{
    if (!delegate_)
        return false;
    return delegate_->openURL(*this, url, sourceApplication, Json());
}

void Application::deliverDeviceToken(const std::string& token)
{
    if (delegate_)
        delegate_->didRegisterForRemoteNotificationsWithDeviceToken(*this, token);
}

void Application::deliverRemoteNotification(const Json& userInfo)
{
    if (delegate_)
        delegate_->didReceiveRemoteNotification(*this, userInfo);
}

void Application::deliverLocalNotification(const LocalNotification& notification)
{
    if (delegate_)
        delegate_->didReceiveLocalNotification(*this, notification);
}

} // namespace kit
