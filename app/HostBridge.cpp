#include "app/HostBridge.h"

#include "kit/base/Log.h"
#include "kit/services/LaunchOptions.h"
#include "kit/services/LocalNotificationCenter.h"
#include "kit/services/PushService.h"
#include "kit/ui/Application.h"

struct HostBridge::Impl final : kit::PushNotificationDelegate, kit::LocalNotificationDelegate {
    void didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<uint8_t>& token) override
    {
        kit::Application::sharedApplication().deliverDeviceToken(kit::PushService::hexText(token));
    }
    void didReceiveRemoteNotification(const kit::Json& payload) override
    {
        kit::Application::sharedApplication().deliverRemoteNotification(payload);
    }
    void didReceiveLocalNotification(const kit::LocalNotification& notification) override
    {
        kit::Application::sharedApplication().deliverLocalNotification(notification);
    }
};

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
        if (!payload) {
            if (error_.empty())
                error_ = "--push: " + why;
            continue;
        }
        payloads.push_back(std::move(*payload));
    }

    auto push = kit::PushService::shared();
    kit::LaunchOptions options;
    if (!payloads.empty()) {
        options.remoteNotification = payloads.front();
        payloads.erase(payloads.begin());
    } else if (auto dropped = push->takeLaunchPayload()) {
        options.remoteNotification = std::move(*dropped);
    }

    auto& app = kit::Application::sharedApplication();
    app.launch(options);

    // From here on the services talk to the running application.
    push->setDelegate(std::weak_ptr<kit::PushNotificationDelegate>(impl_));
    kit::LocalNotificationCenter::shared()->setDelegate(std::weak_ptr<kit::LocalNotificationDelegate>(impl_));
    for (auto& payload : payloads)
        push->deliverRemoteNotification(std::move(payload));
    push->watchDropFolder();
}
