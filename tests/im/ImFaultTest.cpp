#include "ImFixture.h"

namespace kit::testing {
namespace {

// Kills and restarts its own server: a sandbox of its own.
class ImFaultTest : public ImServerTest {
protected:
    static void SetUpTestSuite() { ImServerTest::SetUpTestSuite(); }
    static void TearDownTestSuite() { ImServerTest::TearDownTestSuite(); }
    void TearDown() override
    {
        if (!im().isRunning())
            EXPECT_TRUE(im().start()) << im().error();
        ImServerTest::TearDown();
    }
    static bool has(const std::shared_ptr<ImRecorder>& record, const std::string& event)
    {
        return std::find(record->events.begin(), record->events.end(), event) != record->events.end();
    }
    static size_t count(const std::shared_ptr<ImRecorder>& record, const std::string& text)
    {
        const auto texts = record->texts();
        return static_cast<size_t>(std::count(texts.begin(), texts.end(), text));
    }
};

TEST_F(ImFaultTest, AKilledServerPausesClientsThatResumeWithWhatTheyMissedOnce)
{
    ASSERT_TRUE(im().ensureRoom("imfault1", {"10006"}));
    auto recordA = std::make_shared<ImRecorder>();
    auto recordB = std::make_shared<ImRecorder>();
    auto a = client("10001", recordA);
    auto b = client("10002", recordB);
    ASSERT_TRUE(open(a).succeeded);
    ASSERT_TRUE(open(b).succeeded);
    auto chat = privateWith(a, "10002");
    auto roomA = room(a, "imfault1");
    auto roomB = room(b, "imfault1");
    ASSERT_TRUE(join(roomA).succeeded);
    ASSERT_TRUE(join(roomB).succeeded);
    ASSERT_TRUE(send(chat, "before").succeeded);
    ASSERT_TRUE(waitFor([&] { return count(recordB, "before") == 1; }));

    im().killForTesting();
    ASSERT_TRUE(waitFor([&] { return has(recordA, "paused") && has(recordB, "paused"); }));
    EXPECT_EQ(b->status() == IMClientStatus::paused || b->status() == IMClientStatus::resuming, true);
    ASSERT_TRUE(im().start()) << im().error();
    // Sent while the clients may still be away.
    ASSERT_TRUE(im().chat("10003", "10002", "while away", Json{{"userid_from", 10003}}));
    // (a line said for a member in a room is the sandbox's own server's, and so are rooms that
    // outlive a kill -9: scripts/im-check runs this against others)
    const bool say = im().options().server == "prosody";
    if (say)
        ASSERT_TRUE(im().say("imfault1", "10003", "room while away", Json{{"category", 1}}));

    ASSERT_TRUE(waitFor([&] { return has(recordA, "resumed") && has(recordB, "resumed"); }, 40));
    EXPECT_EQ(a->status(), IMClientStatus::opened);
    ASSERT_TRUE(send(chat, "after").succeeded);
    if (say)
        ASSERT_TRUE(send(roomA, "room after", Json{{"category", 1}}).succeeded);
    ASSERT_TRUE(waitFor([&] { return count(recordB, "after") == 1 && (!say || count(recordB, "room after") == 1); }));
    ASSERT_TRUE(waitFor([&] { return count(recordB, "while away") == 1 && (!say || count(recordB, "room while away") == 1); }));
    EXPECT_EQ(count(recordB, "before"), 1u) << "nothing twice";
    EXPECT_EQ(recordB->events, (std::vector<std::string>{"paused", "resuming", "resumed"}));
}

TEST_F(ImFaultTest, AStoppedServerFailsSendsWithinTheTimeOut)
{
    IMService::shared().setTimeout(3);
    auto recordA = std::make_shared<ImRecorder>();
    auto a = client("10004", recordA);
    ASSERT_TRUE(open(a).succeeded);
    auto chat = privateWith(a, "10005");
    im().killForTesting();
    ASSERT_TRUE(waitFor([&] { return has(recordA, "paused"); }));
    Outcome failed = send(chat, "nobody hears this");
    EXPECT_FALSE(failed.succeeded);
    ASSERT_TRUE(failed.error);
    EXPECT_EQ(failed.error->code, IMClient::errorTimedOut);
    EXPECT_EQ(chat->queryMessagesFromCacheWithLimit(5).back()->status(), IMMessageStatus::failed);

    // An open while the server is away fails the same way.
    auto late = client("10005");
    Outcome refused = open(late);
    EXPECT_FALSE(refused.succeeded);
}

TEST_F(ImFaultTest, ADroppedConnectionResumesByItself)
{
    auto recordB = std::make_shared<ImRecorder>();
    auto b = client("10007", recordB);
    auto a = client("10008");
    ASSERT_TRUE(open(a).succeeded);
    ASSERT_TRUE(open(b).succeeded);
    ASSERT_GE(im().drop("10007"), 1);
    ASSERT_TRUE(waitFor([&] { return has(recordB, "paused"); }));
    auto chat = privateWith(a, "10007");
    ASSERT_TRUE(send(chat, "during the drop").succeeded);
    ASSERT_TRUE(waitFor([&] { return has(recordB, "resumed"); }, 40));
    ASSERT_TRUE(send(chat, "after the drop").succeeded);
    ASSERT_TRUE(waitFor([&] { return count(recordB, "after the drop") == 1 && count(recordB, "during the drop") == 1; }));
    EXPECT_EQ(recordB->messages.size(), 2u);
}

} // namespace
} // namespace kit::testing
