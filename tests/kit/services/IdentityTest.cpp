#include <set>

#include "ServicesTest.h"
#include "kit/base/Files.h"
#include "kit/base/Text.h"
#include "kit/services/DeviceIdentifier.h"
#include "kit/services/PushService.h"
#include "kit/services/Services.h"

namespace kit {
namespace {

using IdentityTest = testing::ServicesTest;

TEST_F(IdentityTest, DeviceIdentifierIsStablePerHomeAcrossRestarts)
{
    const std::string first = DeviceIdentifier::identifierInFolder(folder);
    ASSERT_TRUE(Regex::compile("[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}")->fullMatch(first)) << first;

    DeviceIdentifier::resetForTesting(); // a new process
    EXPECT_EQ(DeviceIdentifier::identifierInFolder(folder), first);
    EXPECT_EQ(DeviceIdentifier::identifier(), first) << "the app home's services folder";

    const std::string other = DeviceIdentifier::identifierInFolder(files::join(home, "other"));
    EXPECT_NE(other, first);
}

TEST_F(IdentityTest, DamagedDeviceIdentifierIsReplaced)
{
    ASSERT_TRUE(files::writeAtomically(files::join(folder, "device-identifier"), "not an id"));
    DeviceIdentifier::resetForTesting();
    const std::string made = DeviceIdentifier::identifierInFolder(folder);
    EXPECT_EQ(made.size(), 36u);
    DeviceIdentifier::resetForTesting();
    EXPECT_EQ(DeviceIdentifier::identifierInFolder(folder), made);
}

TEST_F(IdentityTest, DeviceTokenIsThirtyTwoBytesStablePerHome)
{
    const auto token = PushService::create(folder)->deviceToken();
    ASSERT_EQ(token.size(), 32u);
    EXPECT_GT(std::set<uint8_t>(token.begin(), token.end()).size(), 4u) << "random bytes";

    EXPECT_EQ(PushService::create(folder)->deviceToken(), token) << "a restart with the same home";
    EXPECT_NE(PushService::create(files::join(home, "other"))->deviceToken(), token);
}

TEST_F(IdentityTest, DeviceTokenTextIsLowerCaseHexOfBigEndianWords)
{
    std::vector<uint8_t> token(32);
    for (size_t i = 0; i < token.size(); ++i)
        token[i] = static_cast<uint8_t>(i * 9 + 0xA0);
    const std::string text = PushService::hexText(token);
    ASSERT_EQ(text.size(), 64u);
    EXPECT_EQ(text.substr(0, 16), "a0a9b2bbc4cdd6df");
    EXPECT_EQ(text, lowercased(text));
}

} // namespace
} // namespace kit

namespace kit {
namespace {

TEST_F(IdentityTest, SharedStandInsFollowTheHomeAfterAReset)
{
    const auto token = PushService::shared()->deviceToken();
    const std::string secondHome = files::join(home, "second");
    files::setHome(secondHome);
    EXPECT_EQ(PushService::shared()->deviceToken(), token) << "kept until reset";
    services::resetAllForTesting();
    EXPECT_NE(PushService::shared()->deviceToken(), token);
    EXPECT_TRUE(files::exists(files::join(secondHome, "Library/Services/device-token")));
    services::resetAllForTesting();
}

} // namespace
} // namespace kit
