/*
 * Launches the application with at most one push payload, then joins the push and local
 * notification services to it. After that, an incoming notification goes straight to the
 * application, or into a held list while the application is in the background; the foreground
 * notification empties those lists. Further command-line payloads take the same path as incoming
 * ones, so the application has to be launched before the delegates are set.
 */
#include "app/HostBridge.h"

#include "kit/base/Log.h"
#include "kit/base/NotificationCenter.h"
#include "kit/services/LaunchOptions.h"
#include "kit/services/LocalNotificationCenter.h"
#include "kit/services/PushService.h"
#include "kit/ui/Application.h"

// A notification that arrives while the app is in the background is shown by the system and
// reaches the app only when the member opens it from there: here, when the app next comes to the
// foreground (inactive, before it becomes active), as the platform delivers a tapped notification.
struct HostBridge::Impl final : kit::PushNotificationDelegate, kit::LocalNotificationDelegate {
    void didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<uint8_t>& token) override
    {
        kit::Application::sharedApplication().deliverDeviceToken(kit::PushService::hexText(token));
    }
    void didReceiveRemoteNotification(const kit::Json& payload) override
    {
        auto& app = kit::Application::sharedApplication();
        if (app.applicationState() == kit::Application::State::background)
            heldRemote.push_back(payload);
        else
            app.deliverRemoteNotification(payload);
    }
    void didReceiveLocalNotification(const kit::LocalNotification& notification) override
    {
        auto& app = kit::Application::sharedApplication();
        if (app.applicationState() == kit::Application::State::background)
            heldLocal.push_back(notification);
        else
            app.deliverLocalNotification(notification);
    }
    void deliverHeld()
    {
        auto& app = kit::Application::sharedApplication();
        // Both lists are emptied before anything is delivered: if a delivery leads to a new held
        // item or to another call of this method, the loops still walk unchanged vectors and
        // nothing is delivered twice. Remote payloads go before local ones, whatever order they
        // arrived in.
        auto remote = std::move(heldRemote);
        auto local = std::move(heldLocal);
        heldRemote.clear();
        heldLocal.clear();
        for (const auto& payload : remote)
            app.deliverRemoteNotification(payload);
        for (const auto& notification : local)
            app.deliverLocalNotification(notification);
    }

    std::vector<kit::Json> heldRemote;
    std::vector<kit::LocalNotification> heldLocal;
    kit::ObserverToken foreground;
};

// Shared ownership lets the observer and the services hold weak references, so they do not keep
// the Impl alive after the bridge.
HostBridge::HostBridge() : impl_(std::make_shared<Impl>()) {}

HostBridge::~HostBridge()
{
    kit::PushService::shared()->stopWatchingDropFolder();
}

void HostBridge::launch(const std::vector<std::string>& pushArguments)
{
    std::vector<kit::Json> payloads;
    for (const auto& argument : pushArguments) {
        std::string why;
        auto payload = kit::PushService::payloadFromArgument(argument, &why);
        // A bad payload is skipped without stopping the launch, and error_ keeps the first reason.
        // With a bad, a good and a bad argument, the good one becomes the launch payload and
        // error_ tells of the first.
        if (!payload) {
            if (error_.empty())
                error_ = "--push: " + why;
            continue;
        }
        payloads.push_back(std::move(*payload));
    }

    auto push = kit::PushService::shared();
    kit::LaunchOptions options;
    // Of the good payloads A, B and C, A goes into the launch options and B and C stay for the
    // loop below. The push service is asked for a waiting payload only when no argument gave one.
    if (!payloads.empty()) {
        options.remoteNotification = payloads.front();
        payloads.erase(payloads.begin());
    } else if (auto dropped = push->takeLaunchPayload()) {
        options.remoteNotification = std::move(*dropped);
    }

    auto& app = kit::Application::sharedApplication();
    app.launch(options);

    // From here on the services talk to the running application.
    std::weak_ptr<Impl> weak = impl_;
    impl_->foreground = kit::NotificationCenter::defaultCenter().addObserver(
        kit::kApplicationWillEnterForegroundNotification, [weak](const kit::Notification&) {
            if (auto impl = weak.lock())
                impl->deliverHeld();
        });
    push->setDelegate(std::weak_ptr<kit::PushNotificationDelegate>(impl_));
    kit::LocalNotificationCenter::shared()->setDelegate(std::weak_ptr<kit::LocalNotificationDelegate>(impl_));
    // These need the delegate set above, since the push service reaches the application through
    // it.
    for (auto& payload : payloads)
        push->deliverRemoteNotification(std::move(payload));
    push->watchDropFolder();
}
