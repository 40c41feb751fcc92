/*
 * Works out how the device reaches the network and posts a notification when the answer changes.
 * An override, when set, replaces the reading of the machine's interfaces for every instance. A
 * started notifier keeps the last status it saw and compares it in check(), which runs from its
 * own timer and, when the override is set, through the shared list of running notifiers. That list
 * holds weak pointers, so it keeps no notifier alive.
 */
#include "kit/services/Reachability.h"

#include <algorithm>
#include <map>

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include "kit/base/NotificationCenter.h"
#include "kit/base/Timer.h"

namespace kit {
namespace {

std::optional<NetworkStatus> gOverride;
// Started notifiers, told at once when the override changes. Main thread only.
std::vector<std::weak_ptr<Reachability>>& runningNotifiers()
{
    static std::vector<std::weak_ptr<Reachability>> notifiers;
    return notifiers;
}

bool isCellularName(const std::string& name)
{
    for (const char* prefix : {"wwan", "rmnet", "ppp", "ccmni"}) {
        // Searching backwards from position 0 can match only at the start: "ppp0" counts, "xppp0"
        // does not.
        if (name.rfind(prefix, 0) == 0)
            return true;
    }
    return false;
}

} // namespace

std::shared_ptr<Reachability> Reachability::reachabilityForInternetConnection()
{
    return std::make_shared<Reachability>();
}

Reachability::Reachability() = default;

Reachability::~Reachability()
{
    if (timer_)
        timer_->invalidate();
}

NetworkStatus Reachability::statusForInterfaces(const std::vector<Interface>& interfaces)
{
    bool cellular = false;
    for (const auto& item : interfaces) {
        if (!item.up || item.loopback || !item.hasAddress)
            continue;
        // One usable interface of another kind settles the answer, while a cellular one is only
        // noted, so the list's order does not matter: rmnet0 followed by wlan0, both usable, gives
        // reachableViaWiFi.
        if (!isCellularName(item.name))
            return NetworkStatus::reachableViaWiFi;
        cellular = true;
    }
    return cellular ? NetworkStatus::reachableViaWWAN : NetworkStatus::notReachable;
}

std::vector<Reachability::Interface> Reachability::machineInterfaces()
{
    std::map<std::string, Interface> byName;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return {};
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_name)
            continue;
        // getifaddrs() gives an entry per address, so one name can come up several times and is
        // merged here. hasAddress is only ever set, so a later entry of another family cannot
        // clear it.
        auto& item = byName[entry->ifa_name];
        item.name = entry->ifa_name;
        item.up = (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING);
        item.loopback = entry->ifa_flags & IFF_LOOPBACK;
        // ifa_addr may be null for an interface without an address.
        const int family = entry->ifa_addr ? entry->ifa_addr->sa_family : AF_UNSPEC;
        if (family == AF_INET || family == AF_INET6)
            item.hasAddress = true;
    }
    ::freeifaddrs(list);
    std::vector<Interface> interfaces;
    for (auto& [name, item] : byName)
        interfaces.push_back(std::move(item));
    return interfaces;
}

NetworkStatus Reachability::currentReachabilityStatus() const
{
    if (gOverride)
        return *gOverride;
    return statusForInterfaces(machineInterfaces());
}

bool Reachability::startNotifier()
{
    if (timer_)
        return true;
    // The starting point for comparison: the state at the start is not itself posted as a change.
    lastStatus_ = currentReachabilityStatus();
    std::weak_ptr<Reachability> weak = weak_from_this();
    timer_ = Timer::scheduled(pollInterval, true, [weak](Timer&) {
        if (auto self = weak.lock())
            self->check();
    });
    auto& notifiers = runningNotifiers();
    // Clears out notifiers that were destroyed without stopNotifier(), since the destructor does
    // not touch the list.
    std::erase_if(notifiers, [](const auto& item) { return item.expired(); });
    if (!weak.expired())
        notifiers.push_back(weak);
    return true;
}

void Reachability::stopNotifier()
{
    if (!timer_)
        return;
    timer_->invalidate();
    timer_.reset();
    std::erase_if(runningNotifiers(), [this](const auto& item) {
        auto other = item.lock();
        return !other || other.get() == this;
    });
}

bool Reachability::isNotifying() const
{
    return timer_ != nullptr;
}

void Reachability::check()
{
    const NetworkStatus status = currentReachabilityStatus();
    if (status == lastStatus_)
        return;
    // Stored before posting, so an observer that sets off another check() is not told of the same
    // change again.
    lastStatus_ = status;
    NotificationCenter::defaultCenter().post(kReachabilityChangedNotification, shared_from_this());
}

void Reachability::setStatusOverride(std::optional<NetworkStatus> status)
{
    gOverride = status;
    // Copied: an observer may start or stop notifiers while being told.
    const auto notifiers = runningNotifiers();
    for (const auto& weak : notifiers) {
        if (auto notifier = weak.lock())
            notifier->check();
    }
}

std::optional<NetworkStatus> Reachability::statusOverride()
{
    return gOverride;
}

} // namespace kit
