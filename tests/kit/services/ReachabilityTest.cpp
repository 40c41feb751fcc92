/*
 * Checks how a network status is derived from a list of interfaces, and how status changes are
 * posted as notifications. The rule is tested as a plain function on made-up lists, and once on
 * the interfaces of the machine itself. The notification test steers the status through a
 * process-wide override, which the fixture clears after each test so that later ones see real
 * values.
 */
#include "ServicesTest.h"
#include "kit/base/NotificationCenter.h"
#include "kit/services/Reachability.h"

namespace kit {
namespace {

using Interface = Reachability::Interface;

TEST(ReachabilityRule, StatusFromInterfaces)
{
    struct Case {
        const char* what;
        std::vector<Interface> interfaces;
        NetworkStatus expected;
    };
    // The values of an interface are its name, whether it is up, whether it is the loopback, and
    // whether it has an address. It counts only when it is up, has an address and is not the
    // loopback. The names wwan0 and rmnet_data0 count as cellular; the others here, wired eth0
    // included, count as WiFi.
    const std::vector<Case> cases = {
        {"nothing", {}, NetworkStatus::notReachable},
        {"loopback only", {{"lo", true, true, true}}, NetworkStatus::notReachable},
        {"ethernet up", {{"lo", true, true, true}, {"eth0", true, false, true}}, NetworkStatus::reachableViaWiFi},
        {"wireless up", {{"wlan0", true, false, true}}, NetworkStatus::reachableViaWiFi},
        {"interface down", {{"eth0", false, false, true}}, NetworkStatus::notReachable},
        {"up without an address", {{"eth0", true, false, false}}, NetworkStatus::notReachable},
        {"cellular modem", {{"wwan0", true, false, true}}, NetworkStatus::reachableViaWWAN},
        {"android modem", {{"rmnet_data0", true, false, true}}, NetworkStatus::reachableViaWWAN},
        {"Wi-Fi wins over cellular",
         {{"wwan0", true, false, true}, {"wlp2s0", true, false, true}},
         NetworkStatus::reachableViaWiFi},
        {"modem down, nothing else", {{"wwan0", false, false, true}}, NetworkStatus::notReachable},
    };
    for (const auto& item : cases)
        EXPECT_EQ(Reachability::statusForInterfaces(item.interfaces), item.expected) << item.what;
}

class ReachabilityTest : public testing::ServicesTest {
protected:
    void TearDown() override
    {
        // The override is static and would outlive this test, so it is cleared before the base
        // fixture is torn down.
        Reachability::setStatusOverride(std::nullopt);
        ServicesTest::TearDown();
    }
};

TEST_F(ReachabilityTest, OverrideAnswersAndStartedNotifiersPostChanges)
{
    Reachability::setStatusOverride(NetworkStatus::reachableViaWiFi);
    auto reachability = Reachability::reachabilityForInternetConnection();
    std::vector<NetworkStatus> seen;
    auto token = NotificationCenter::defaultCenter().addObserver(
        kReachabilityChangedNotification, [&](const Notification& note) {
            // The notification carries the sender as its object, and the observer asks that object
            // for the status, so it must already answer with the new value when the post arrives.
            auto sender = std::static_pointer_cast<Reachability>(note.object);
            ASSERT_TRUE(sender);
            seen.push_back(sender->currentReachabilityStatus());
        });

    Reachability::setStatusOverride(NetworkStatus::reachableViaWWAN);
    EXPECT_TRUE(seen.empty()) << "not started yet";

    // Starting takes the current status, WWAN, as the point to compare with and posts nothing for
    // it. Of the three overrides that follow, the first and the last are changes, which gives two
    // entries.
    ASSERT_TRUE(reachability->startNotifier());
    EXPECT_EQ(reachability->currentReachabilityStatus(), NetworkStatus::reachableViaWWAN);
    Reachability::setStatusOverride(NetworkStatus::notReachable);
    Reachability::setStatusOverride(NetworkStatus::notReachable); // no change, no post
    Reachability::setStatusOverride(NetworkStatus::reachableViaWiFi);
    EXPECT_EQ(seen, (std::vector<NetworkStatus>{NetworkStatus::notReachable, NetworkStatus::reachableViaWiFi}));

    // Three poll periods pass on the virtual clock with the override still at WiFi.
    advance(Reachability::pollInterval * 3);
    EXPECT_EQ(seen.size(), 2u) << "polling an unchanged status posts nothing";

    reachability->stopNotifier();
    Reachability::setStatusOverride(NetworkStatus::reachableViaWWAN);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(ReachabilityTest, MachineInterfacesAreReadWithoutOverride)
{
    // Whatever the machine has, the answer is one of the three and the loopback is never counted.
    const auto interfaces = Reachability::machineInterfaces();
    // No override is in force here, so the status has to match the rule applied to the list just
    // read.
    const auto status = Reachability::reachabilityForInternetConnection()->currentReachabilityStatus();
    EXPECT_EQ(status, Reachability::statusForInterfaces(interfaces));
    for (const auto& item : interfaces) {
        if (item.name == "lo") {
            EXPECT_TRUE(item.loopback);
        }
    }
}

} // namespace
} // namespace kit
