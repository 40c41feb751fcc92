/*
 * Answers network questions from a reachability notifier and resets the cellular consent flag when
 * a change notification finds cellular. The constructor starts the notifier and subscribes; the
 * destructor undoes both in reverse order.
 */
#include "core/XQNetWorkTool.h"

#include "kit/services/Reachability.h"

XQNetWorkTool& XQNetWorkTool::sharedInstance()
{
    // Never destroyed: readers may ask during the process's teardown.
    static XQNetWorkTool* instance = new XQNetWorkTool();
    return *instance;
}

XQNetWorkTool::XQNetWorkTool() : reachability_(kit::Reachability::reachabilityForInternetConnection())
{
    reachability_->startNotifier();
    // The handler captures this, so the token is kept as a member and released in the destructor.
    observer_ = kit::NotificationCenter::defaultCenter().addObserver(
        kit::kReachabilityChangedNotification, [this](const kit::Notification& note) { reachabilityChanged(note); });
}

XQNetWorkTool::~XQNetWorkTool()
{
    observer_.reset();
    reachability_->stopNotifier();
}

int32_t XQNetWorkTool::currentStatus() const
{
    return static_cast<int32_t>(reachability_->currentReachabilityStatus());
}

bool XQNetWorkTool::needHint() const
{
    return currentStatus() == kReachableViaWWAN && !isHint_;
}

void XQNetWorkTool::reachabilityChanged(const kit::Notification&)
{
    // Going from Wi-Fi to cellular clears an earlier consent, so needHint() turns true again;
    // losing the network leaves it.
    if (currentStatus() == kReachableViaWWAN)
        isHint_ = false;
}

void XQNetWorkTool::setCurrentStatus(int32_t status)
{
    // Checked before the cast to the enumeration: a status of 3 or -1 becomes 0.
    if (status < kNotReachable || status > kReachableViaWWAN)
        status = kNotReachable;
    kit::Reachability::setStatusOverride(static_cast<kit::NetworkStatus>(status));
}
