/*
 * Checks registration for remote notifications and the ways a payload can come in: handed over
 * directly, given as a command-line argument, or dropped as a JSON file into a folder. Tokens and
 * payloads reach a recording delegate through the run loop, so the tests let the loop settle
 * before they look. Dropped files are either watched for on the virtual clock and delivered, or
 * taken by a direct call that returns them. In both cases a payload that was taken is used up and
 * does not come back.
 */
#include <filesystem>

#include "ServicesTest.h"
#include "kit/base/Files.h"
#include "kit/services/PushService.h"

namespace kit {
namespace {

class RecordingPushDelegate : public PushNotificationDelegate {
public:
    void didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<uint8_t>& deviceToken) override
    {
        tokens.push_back(deviceToken);
    }
    void didReceiveRemoteNotification(const Json& payload) override { payloads.push_back(payload); }

    std::vector<std::vector<uint8_t>> tokens;
    std::vector<Json> payloads;
};

class PushServiceTest : public testing::ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        push = PushService::create(folder);
        delegate = std::make_shared<RecordingPushDelegate>();
        push->setDelegate(delegate);
    }

    // A failed assertion in here returns from this helper only; the calling test is marked as
    // failed but runs on.
    void drop(const std::string& name, const std::string& contents)
    {
        ASSERT_TRUE(files::writeAtomically(files::join(push->dropFolder(), name), contents));
    }

    std::shared_ptr<PushService> push;
    std::shared_ptr<RecordingPushDelegate> delegate;
};

TEST_F(PushServiceTest, RegistrationAnswersWithTheTokenOnTheRunLoop)
{
    push->registerUserNotificationSettings(userNotificationTypeBadge | userNotificationTypeSound |
                                           userNotificationTypeAlert);
    push->registerForRemoteNotifications();
    EXPECT_TRUE(delegate->tokens.empty()) << "delivered asynchronously";
    runUntilIdle();
    ASSERT_EQ(delegate->tokens.size(), 1u);
    EXPECT_EQ(delegate->tokens[0].size(), 32u);
    EXPECT_TRUE(push->isRegisteredForRemoteNotifications());
    // The settings come back as the three requested types combined with a bitwise or, which makes
    // 7.
    EXPECT_EQ(push->currentUserNotificationSettings(), 7u);

    // A restart with the same home registers the same token.
    auto again = PushService::create(folder);
    again->setDelegate(delegate);
    again->registerForRemoteNotifications();
    runUntilIdle();
    // Both services report to the same delegate, so tokens[0] came from the first one and
    // tokens[1] from the second.
    ASSERT_EQ(delegate->tokens.size(), 2u);
    EXPECT_EQ(delegate->tokens[1], delegate->tokens[0]);
}

TEST_F(PushServiceTest, PayloadsReachTheDelegateWithTheirKeysAndWaitForOne)
{
    push->deliverRemoteNotification(Json{{"pt", 9}, {"XQLocalNotiId", "12"}, {"aps", {{"alert", "打卡"}}}});
    runUntilIdle();
    ASSERT_EQ(delegate->payloads.size(), 1u);
    EXPECT_EQ(delegate->payloads[0]["pt"], 9);
    EXPECT_EQ(delegate->payloads[0]["XQLocalNotiId"], "12");

    // Payloads that arrive before the app has set its delegate are kept, in order.
    auto cold = PushService::create(folder);
    cold->deliverRemoteNotification(Json{{"pt", 10}, {"v", 3}});
    cold->deliverRemoteNotification(Json{{"pt", 1}});
    // The loop runs once with no delegate set, which must not lose the two payloads. They are
    // delivered when the loop runs again after setDelegate.
    runUntilIdle();
    auto late = std::make_shared<RecordingPushDelegate>();
    cold->setDelegate(late);
    runUntilIdle();
    ASSERT_EQ(late->payloads.size(), 2u);
    EXPECT_EQ(late->payloads[0]["v"], 3);
    EXPECT_EQ(late->payloads[1]["pt"], 1);
}

TEST_F(PushServiceTest, PayloadFromCommandLineArgument)
{
    ASSERT_TRUE(files::writeAtomically(files::join(home, "push.json"), R"({"pt": 8})"));
    struct Case {
        std::string argument;
        bool valid;
    };
    // An argument is either the JSON text itself or "@" and the path of a file holding it. The
    // JSON has to be an object, so "[1, 2]" is refused although it parses. The error text must be
    // set exactly when no payload is returned.
    const std::vector<Case> cases = {
        {R"({"pt": 10, "v": "5"})", true},
        {"@" + files::join(home, "push.json"), true},
        {"@" + files::join(home, "missing.json"), false},
        {"[1, 2]", false},
        {"pt=10", false},
        {"", false},
    };
    for (const auto& item : cases) {
        std::string error;
        const auto payload = PushService::payloadFromArgument(item.argument, &error);
        EXPECT_EQ(payload.has_value(), item.valid) << item.argument;
        EXPECT_EQ(error.empty(), item.valid) << item.argument;
    }
    EXPECT_EQ((*PushService::payloadFromArgument("@" + files::join(home, "push.json")))["pt"], 8);
}

TEST_F(PushServiceTest, DropFolderIsWatchedOnTheClock)
{
    push->watchDropFolder(1.0);
    // The files are written out of name order on purpose: 2-second.json comes first, yet
    // 1-first.json has to be delivered first.
    drop("2-second.json", R"({"pt": 2})");
    drop("1-first.json", R"({"pt": 10, "v": "21"})");
    drop("3-broken.json", "{not json");
    drop("notes.txt", R"({"pt": 3})");
    // With a period of 1.0 nothing may happen at half time; the second half step brings the clock
    // to the first look at the folder.
    advance(0.5);
    EXPECT_TRUE(delegate->payloads.empty());
    advance(0.5);
    runUntilIdle();
    // Four files give two payloads. The broken one is renamed with .bad added, so it no longer
    // ends in .json, and notes.txt is left where it is despite its valid JSON content.
    ASSERT_EQ(delegate->payloads.size(), 2u);
    EXPECT_EQ(delegate->payloads[0]["v"], "21") << "taken in name order";
    EXPECT_EQ(delegate->payloads[1]["pt"], 2);
    EXPECT_FALSE(files::exists(files::join(push->dropFolder(), "1-first.json")));
    EXPECT_TRUE(files::exists(files::join(push->dropFolder(), "3-broken.json.bad")));
    EXPECT_TRUE(files::exists(files::join(push->dropFolder(), "notes.txt")));

    // A file that turns up after the first look is found one period later, so the watch repeats.
    drop("4-later.json", R"({"pt": 7})");
    advance(1.0);
    runUntilIdle();
    ASSERT_EQ(delegate->payloads.size(), 3u);
    EXPECT_EQ(delegate->payloads[2]["pt"], 7);

    // After the stop, five periods pass without the new file being delivered.
    push->stopWatchingDropFolder();
    drop("5-unwatched.json", R"({"pt": 0})");
    advance(5.0);
    runUntilIdle();
    EXPECT_EQ(delegate->payloads.size(), 3u);
}

TEST_F(PushServiceTest, DropFolderSkipsLinksAndOversizedFiles)
{
    ASSERT_TRUE(files::writeAtomically(files::join(home, "outside.json"), R"({"pt": 10})"));
    // The folder is made here because create_symlink needs an existing parent, and drop has not
    // been called yet.
    ASSERT_TRUE(files::makeFolders(push->dropFolder()));
    std::filesystem::create_symlink(files::join(home, "outside.json"), files::join(push->dropFolder(), "link.json"));
    // The padding alone is maxPayloadBytes long. The JSON around it adds 18 characters in front
    // and 2 behind, so the file is 20 bytes over the limit.
    drop("huge.json", R"({"pt": 1, "pad": ")" + std::string(PushService::maxPayloadBytes, 'x') + R"("})");
    EXPECT_TRUE(push->takeDroppedPayloads().empty());
    EXPECT_TRUE(files::exists(files::join(home, "outside.json"))) << "the link's target is left alone";
}

TEST_F(PushServiceTest, LaunchPayloadTakesOnlyTheFirstWaitingOne)
{
    drop("a.json", R"({"pt": 9, "XQLocalNotiId": "4"})");
    drop("b.json", R"({"pt": 0})");
    // Taking the launch payload removes a.json only. b.json must still be there for
    // takeDroppedPayloads, and once that has run a second launch payload is not available.
    const auto launch = push->takeLaunchPayload();
    ASSERT_TRUE(launch);
    EXPECT_EQ((*launch)["XQLocalNotiId"], "4");
    const auto rest = push->takeDroppedPayloads();
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0]["pt"], 0);
    EXPECT_FALSE(push->takeLaunchPayload());
}

} // namespace
} // namespace kit
