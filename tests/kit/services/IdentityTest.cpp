/*
 * Checks that a device's identifier and push token are made once for each folder, stored there and
 * found again later. Resetting the copy held in memory stands for a restart, so a value that stays
 * the same afterwards must have come from disk. Another folder gives another identity, and a
 * stored identifier of the wrong form is replaced.
 */
#include <set>
#include <string>
#include <vector>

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
    // Without the reset, an identifier already in memory could be returned and the damaged file
    // would not be read.
    DeviceIdentifier::resetForTesting();
    const std::string made = DeviceIdentifier::identifierInFolder(folder);
    EXPECT_EQ(made.size(), 36u);
    DeviceIdentifier::resetForTesting();
    // The replacement was written to the file, so the next start finds it and does not make
    // another.
    EXPECT_EQ(DeviceIdentifier::identifierInFolder(folder), made);

    // Stored texts near an identifier: only upper-case hexadecimal in groups of 8-4-4-4-12 is kept.
    const std::string kept = "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D";
    // Each text but the last breaks the form in one way. The fourth still has 36 characters, so a
    // check of the length alone would let it pass.
    for (const std::string& stored : std::vector<std::string>{
             "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d", "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4",
             "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4DE", "0A1B2C3D4E5F-4A6B-8C7D-9E0F1A2B3C4D-",
             "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4G", "0A1B2C3D_4E5F-4A6B-8C7D-9E0F1A2B3C4D", "", kept}) {
        SCOPED_TRACE(stored);
        // The line break is not part of the identifier: the last text must be read back without
        // it.
        ASSERT_TRUE(files::writeAtomically(files::join(folder, "device-identifier"), stored + "\n"));
        DeviceIdentifier::resetForTesting();
        const std::string read = DeviceIdentifier::identifierInFolder(folder);
        if (stored == kept)
            EXPECT_EQ(read, kept);
        else
            EXPECT_TRUE(read != stored && Regex::compile("[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}")->fullMatch(read))
                << read;
    }
}

TEST_F(IdentityTest, DeviceTokenIsThirtyTwoBytesStablePerHome)
{
    const auto token = PushService::create(folder)->deviceToken();
    ASSERT_EQ(token.size(), 32u);
    // A token left at zero would have one distinct value; 32 random bytes practically always have
    // more than four.
    EXPECT_GT(std::set<uint8_t>(token.begin(), token.end()).size(), 4u) << "random bytes";

    EXPECT_EQ(PushService::create(folder)->deviceToken(), token) << "a restart with the same home";
    EXPECT_NE(PushService::create(files::join(home, "other"))->deviceToken(), token);
}

TEST_F(IdentityTest, DeviceTokenTextIsLowerCaseHexOfBigEndianWords)
{
    std::vector<uint8_t> token(32);
    // The values pass 255 at i = 11, where 99 + 160 = 259 wraps to 3, so bytes below 0x10 occur
    // too and need their leading zero.
    for (size_t i = 0; i < token.size(); ++i)
        token[i] = static_cast<uint8_t>(i * 9 + 0xA0);
    const std::string text = PushService::hexText(token);
    ASSERT_EQ(text.size(), 64u);
    // The first eight bytes appear in their own order, not swapped within a word.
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
    // Drops the objects tied to the second home, so a later test does not pick them up.
    services::resetAllForTesting();
}

} // namespace
} // namespace kit
