#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class Timer;

// The network the device reaches the internet through, numbered as the platform numbers it.
enum class NetworkStatus : int {
    notReachable = 0,
    reachableViaWiFi = 1,
    reachableViaWWAN = 2, // the cellular network
};

// Posted on the default centre, with the notifier as object, when a started notifier sees a change.
inline constexpr const char* kReachabilityChangedNotification = "kNetworkReachabilityChangedNotification";

// The platform's reachability notifier, read from the machine's network interfaces: an interface
// that is up, not a loopback and holds an address makes the device reachable; a cellular modem's
// interface (wwan*, rmnet*, ppp*, ccmni*) counts as the cellular network, any other as Wi-Fi, and
// Wi-Fi wins when both are up. Main thread only.
class Reachability final : public std::enable_shared_from_this<Reachability> {
public:
    struct Interface {
        std::string name;
        bool up = false;
        bool loopback = false;
        bool hasAddress = false;
    };

    static std::shared_ptr<Reachability> reachabilityForInternetConnection();
    Reachability();
    ~Reachability();

    // Asked anew at every call.
    NetworkStatus currentReachabilityStatus() const;

    // Watches for changes by looking at the interfaces every `pollInterval` seconds on the kit
    // clock. Returns true once started.
    bool startNotifier();
    void stopNotifier();
    bool isNotifying() const;

    static constexpr double pollInterval = 5.0;

    // Tests and the shell: every notifier answers `status` instead of the machine's interfaces
    // (nullopt goes back to them); started notifiers that see a change post it at once.
    static void setStatusOverride(std::optional<NetworkStatus> status);
    static std::optional<NetworkStatus> statusOverride();

    // The rule above, applied to a list of interfaces.
    static NetworkStatus statusForInterfaces(const std::vector<Interface>& interfaces);
    // The machine's interfaces now (getifaddrs), one entry per name.
    static std::vector<Interface> machineInterfaces();

private:
    void check();

    std::shared_ptr<Timer> timer_;
    NetworkStatus lastStatus_ = NetworkStatus::notReachable;
};

} // namespace kit
