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
        sandbox_->server().clearFaults();
        Clock::useReal();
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

// The member's login token ends while connected (the sandbox's im-token fault: its sessions
// ended, its connections dropped). The resume is refused, and the client stops there instead of
// offering the ended token again at every back-off: closed, the delegate told why, and the text
// that waited for the resume failed with the refusal at once rather than at its time-out. A new
// open asks for the login again, and a live one opens.
TEST_F(ImFaultTest, AnEndedLoginStopsTheResumesAndFailsWhatWaited)
{
    struct Refusals : ImRecorder {
        void imClientLoginRefused(IMClient&, const Error& error) override { refusals.push_back(error); }
        std::vector<Error> refusals;
    };
    auto record = std::make_shared<Refusals>();
    std::string token = login(10009);
    int asked = 0;
    auto a = IMClient::create("10009");
    a->setCredentialProvider([&](const std::string&) {
        ++asked;
        return std::optional<std::string>(token);
    });
    a->setDelegate(record);
    ASSERT_TRUE(open(a).succeeded);
    auto chat = privateWith(a, "10010");
    ASSERT_EQ(asked, 1);

    std::string error;
    ASSERT_TRUE(sandbox_->server().applyImOrStreamFault("im-token:10009", error)) << error;
    ASSERT_TRUE(waitFor([&] { return has(record, "paused"); }));
    Outcome waited;
    chat->sendMessage(IMTextMessage::create("令牌失效之后"), into(waited));
    ASSERT_TRUE(waitFor([&] { return !record->refusals.empty(); }, 40));
    EXPECT_EQ(record->refusals[0].code, IMClient::errorLoginRefused);
    EXPECT_EQ(a->status(), IMClientStatus::closed) << "no further try is scheduled";
    EXPECT_EQ(asked, 2) << "the ended token was offered once";
    RunLoop::main().runUntilIdle();
    ASSERT_TRUE(waited.called) << "failed at once, not at the send's time-out";
    EXPECT_FALSE(waited.succeeded);
    EXPECT_EQ(waited.error->code, IMClient::errorLoginRefused);
    EXPECT_EQ(chat->queryMessagesFromCacheWithLimit(5).back()->status(), IMMessageStatus::failed);
    EXPECT_EQ(record->events, (std::vector<std::string>{"paused", "resuming"}));

    token = login(10009);
    ASSERT_TRUE(open(a).succeeded);
    EXPECT_EQ(asked, 3);
}

// A server that answers slowly (the sandbox's im-slow fault: what it writes to members'
// connections goes out late, acknowledgements included). The client's waits run on the virtual
// clock, the server's delay in real time. A send answered within its wait goes through, late, and
// arrives once. A send whose wait runs out first is failed, although the server took it; sent
// again under its own id it goes through, and the peer has that text once.
TEST_F(ImFaultTest, ASlowServerDeliversEachTextOnceSentLateOrFailedAndResent)
{
    auto recordB = std::make_shared<ImRecorder>();
    auto a = client("10013");
    auto b = client("10014", recordB);
    ASSERT_TRUE(open(a).succeeded);
    ASSERT_TRUE(open(b).succeeded);
    auto chat = privateWith(a, "10014");
    ASSERT_TRUE(send(chat, "之前").succeeded);
    ASSERT_TRUE(waitFor([&] { return count(recordB, "之前") == 1; }));
    Clock::useVirtual(Clock::now());
    std::string error;
    ASSERT_TRUE(sandbox_->server().applyImOrStreamFault("im-slow:2500", error)) << error;

    Outcome late = send(chat, "慢一点");
    EXPECT_TRUE(late.succeeded) << "answered late, within the wait";
    ASSERT_TRUE(waitFor([&] { return count(recordB, "慢一点") == 1; }));

    auto first = IMTextMessage::create("太慢了");
    Outcome failed;
    chat->sendMessage(first, into(failed));
    RunLoop::main().advance(IMService::shared().timeout());
    ASSERT_TRUE(waitFor([&] { return failed.called; }));
    EXPECT_FALSE(failed.succeeded);
    EXPECT_EQ(failed.error->code, IMClient::errorTimedOut);
    EXPECT_EQ(first->status(), IMMessageStatus::failed);
    ASSERT_TRUE(waitFor([&] { return count(recordB, "太慢了") == 1; })) << "the server took it after all";

    sandbox_->server().clearFaults();
    EXPECT_TRUE(send(chat, "太慢了", nullptr, first->messageId()).succeeded) << "sent again under its id";
    ASSERT_TRUE(send(chat, "之后").succeeded);
    ASSERT_TRUE(waitFor([&] { return count(recordB, "之后") == 1; }));
    EXPECT_EQ(count(recordB, "太慢了"), 1u) << "one text for the peer";
    EXPECT_EQ(count(recordB, "慢一点"), 1u);
    EXPECT_EQ(chat->queryMessagesFromCacheWithLimit(10).size(), 4u) << "the sender keeps the text once";
    Clock::useReal();
}

// The same in a room, where the sender hears the room's echo of its own line. A line whose send
// ran out of time is sent again under its id in both orders a slow server allows: before the
// echo of the first copy came back (the room drops the second copy) and after it (the sender
// knows the room has the line, and sends nothing more). The others read each line once, and the
// room's archive, which one who joins later reads, holds each once.
TEST_F(ImFaultTest, ALineResentToASlowRoomReachesTheOthersOnce)
{
    ASSERT_TRUE(im().ensureRoom("imfault2", {"10006"}));
    auto recordB = std::make_shared<ImRecorder>();
    auto a = client("10015");
    auto b = client("10016", recordB);
    ASSERT_TRUE(open(a).succeeded);
    ASSERT_TRUE(open(b).succeeded);
    auto roomA = room(a, "imfault2");
    auto roomB = room(b, "imfault2");
    ASSERT_TRUE(roomA && roomB);
    ASSERT_TRUE(join(roomA).succeeded);
    ASSERT_TRUE(join(roomB).succeeded);
    const Json line{{"category", 1}};
    Clock::useVirtual(Clock::now());
    std::string error;
    ASSERT_TRUE(sandbox_->server().applyImOrStreamFault("im-slow:2500", error)) << error;
    auto timedOut = [&](const std::string& text) {
        auto message = IMTextMessage::create(text, line);
        Outcome failed;
        roomA->sendMessage(message, into(failed));
        RunLoop::main().advance(IMService::shared().timeout());
        EXPECT_TRUE(waitFor([&] { return failed.called; }));
        EXPECT_FALSE(failed.succeeded);
        EXPECT_EQ(failed.error ? failed.error->code : 0, IMClient::errorTimedOut);
        return message;
    };
    auto cachedStatus = [&](const std::string& id) {
        for (const auto& m : roomA->queryMessagesFromCacheWithLimit(20))
            if (m->messageId() == id)
                return m->status();
        return IMMessageStatus::none;
    };

    // Sent again at once, while the first copy's echo is still on its way.
    auto early = timedOut("早重发");
    Outcome resentEarly = send(roomA, "早重发", line, early->messageId());
    EXPECT_TRUE(resentEarly.succeeded) << "the room acknowledges the second copy too";

    // Sent again once the echo came: the server took the first copy after all.
    auto late = timedOut("晚重发");
    ASSERT_TRUE(waitFor([&] { return cachedStatus(late->messageId()) == IMMessageStatus::sent; })) << "the echo came";
    sandbox_->server().clearFaults();
    Outcome resentLate = send(roomA, "晚重发", line, late->messageId());
    EXPECT_TRUE(resentLate.succeeded);
    EXPECT_EQ(cachedStatus(late->messageId()), IMMessageStatus::sent);

    ASSERT_TRUE(send(roomA, "之后", line).succeeded);
    ASSERT_TRUE(waitFor([&] { return count(recordB, "之后") == 1; }));
    EXPECT_EQ(count(recordB, "早重发"), 1u);
    EXPECT_EQ(count(recordB, "晚重发"), 1u);

    Outcome queried;
    std::vector<std::string> archived;
    roomB->queryMessagesFromServerWithLimit(10, [&](std::optional<IMConversation::Messages> found, std::optional<Error> e) {
        for (const auto& m : found.value_or(IMConversation::Messages{}))
            archived.push_back(m->text());
        queried = {true, !e, e};
    });
    ASSERT_TRUE(waitFor([&] { return queried.called; }));
    ASSERT_TRUE(queried.succeeded);
    EXPECT_EQ(archived, (std::vector<std::string>{"早重发", "晚重发", "之后"})) << "the room kept each line once";

    // A room that kept a line twice all the same (restarted between the copies, or a server
    // without that rule): one who joins reads it once among the room's latest lines.
    ASSERT_TRUE(im().say("imfault2", "10015", "两份", line, 0, "kept-twice-1"));
    ASSERT_TRUE(im().say("imfault2", "10015", "两份", line, 0, "kept-twice-1"));
    auto recordC = std::make_shared<ImRecorder>();
    auto c = client("10017", recordC);
    ASSERT_TRUE(open(c).succeeded);
    auto roomC = room(c, "imfault2");
    ASSERT_TRUE(roomC);
    ASSERT_TRUE(join(roomC).succeeded);
    EXPECT_EQ(count(recordC, "两份"), 1u);
    EXPECT_EQ(count(recordC, "早重发"), 1u);
    Clock::useReal();
}

} // namespace
} // namespace kit::testing
