#include <gtest/gtest.h>

#include <optional>

#include "kit/base/NotificationCenter.h"
#include "kit/services/Reachability.h"
#include "kit/testing/VirtualClock.h"

#include "core/XQNetWorkTool.h"

namespace {

using kit::NetworkStatus;

class NetWorkToolTest : public kit::testing::VirtualClockTest {
protected:
    void SetUp() override
    {
        VirtualClockTest::SetUp();
        tool().setIsHint(false);
    }
    void TearDown() override
    {
        kit::Reachability::setStatusOverride(std::nullopt);
        tool().setIsHint(false);
        VirtualClockTest::TearDown();
    }
    static XQNetWorkTool& tool() { return XQNetWorkTool::sharedInstance(); }
    static void networkBecomes(NetworkStatus status) { kit::Reachability::setStatusOverride(status); }
};

TEST_F(NetWorkToolTest, SharedToolWatchesTheInternetConnection)
{
    EXPECT_EQ(&XQNetWorkTool::sharedInstance(), &tool());
    ASSERT_TRUE(tool().reachability());
    EXPECT_TRUE(tool().reachability()->isNotifying());
    for (auto status :
         {NetworkStatus::notReachable, NetworkStatus::reachableViaWiFi, NetworkStatus::reachableViaWWAN}) {
        networkBecomes(status);
        EXPECT_EQ(tool().currentStatus(), static_cast<int32_t>(status)); // asked anew every time
    }
}

TEST_F(NetWorkToolTest, AsksOncePerCellularConnection)
{
    networkBecomes(NetworkStatus::reachableViaWiFi);
    EXPECT_FALSE(tool().needHint());
    tool().setIsHint(true);
    EXPECT_FALSE(tool().needHint()) << "Wi-Fi never asks, whatever the flag holds";
    tool().setIsHint(false);
    EXPECT_FALSE(tool().needHint());

    // Wi-Fi to cellular: the next video asks; once agreed, no more questions on this connection.
    networkBecomes(NetworkStatus::reachableViaWWAN);
    EXPECT_TRUE(tool().needHint());
    tool().setIsHint(true);
    EXPECT_FALSE(tool().needHint());

    // A change that finds Wi-Fi (or no network) keeps the flag...
    networkBecomes(NetworkStatus::reachableViaWiFi);
    EXPECT_TRUE(tool().isHint());
    networkBecomes(NetworkStatus::notReachable);
    EXPECT_TRUE(tool().isHint());
    EXPECT_FALSE(tool().needHint());
    EXPECT_EQ(tool().currentStatus(), 0);

    // ...and moving back to cellular asks again.
    networkBecomes(NetworkStatus::reachableViaWWAN);
    EXPECT_FALSE(tool().isHint());
    EXPECT_TRUE(tool().needHint());
}

TEST_F(NetWorkToolTest, ChangeNotificationFromAnySenderIsHeard)
{
    networkBecomes(NetworkStatus::reachableViaWWAN);
    tool().setIsHint(true);
    // A notification without a sender while on cellular resets the flag as well.
    kit::NotificationCenter::defaultCenter().post(kit::kReachabilityChangedNotification);
    EXPECT_FALSE(tool().isHint());

    // The shell's and the tests' switch goes through the platform notifier.
    tool().setIsHint(true);
    tool().setCurrentStatus(1);
    EXPECT_EQ(tool().currentStatus(), 1);
    EXPECT_TRUE(tool().isHint());
    tool().setCurrentStatus(2);
    EXPECT_FALSE(tool().isHint());
}

} // namespace
