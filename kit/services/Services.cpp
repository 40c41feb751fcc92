/*
 * Puts the process-wide service state back to its start between tests by calling the services' own
 * static resets one after another; nothing is kept here.
 */
#include "kit/services/Services.h"

#include "kit/services/AnalyticsService.h"
#include "kit/services/BackendService.h"
#include "kit/services/CrashReporter.h"
#include "kit/services/DeviceIdentifier.h"
#include "kit/services/EventStore.h"
#include "kit/services/IMClient.h"
#include "kit/services/LocalNotificationCenter.h"
#include "kit/services/PaymentQueue.h"
#include "kit/services/PushService.h"
#include "kit/services/QQSDK.h"
#include "kit/services/Reachability.h"
#include "kit/services/SocialLoginService.h"
#include "kit/services/WeChatSDK.h"
#include "kit/services/WeiboSDK.h"

namespace kit::services {

void resetAllForTesting()
{
    PushService::resetSharedForTesting();
    LocalNotificationCenter::resetSharedForTesting();
    AnalyticsService::resetSharedForTesting();
    CrashReporter::resetSharedForTesting();
    BackendService::resetSharedForTesting();
    // WeChatSDK and WeiboSDK give out plain references from shared(), so one held across this call
    // dangles; fetch it again.
    WeChatSDK::resetSharedForTesting();
    QQSDK::resetSharedForTesting();
    WeiboSDK::resetSharedForTesting();
    // Callbacks of waiting logins hold the service weakly, so a late answer does nothing once its
    // last owner is gone.
    SocialLoginService::resetSharedForTesting();
    PaymentQueue::resetDefaultQueueForTesting();
    DeviceIdentifier::resetForTesting();
    IMService::resetForTesting();
    Reachability::setStatusOverride(std::nullopt);
    EventStore::setAccessGranted(std::nullopt);
}

} // namespace kit::services
