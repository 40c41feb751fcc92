/*
 * Drives the IM client through opening, closing, connection loss, private chats and rooms, moving
 * time by hand with runUntilIdle and advance. A test starts a call, runs the loop, and then reads
 * the Answer that the call's callback filled in. Clients in one test reach each other through the
 * shared IMService, whose reachability and open delay also serve as switches for failure and
 * slowness. That shared state is reset before and after each test, so no setting or open client
 * carries over to the next.
 */
#include "ServicesTest.h"
#include "kit/services/IMClient.h"

namespace kit {
namespace {

// Keeps the events in the order they came, so a test can compare the whole sequence and notice a
// repeated or missing one.
class RecordingIMDelegate : public IMClientDelegate {
public:
    void imClientPaused(IMClient&) override { events.push_back("paused"); }
    void imClientResuming(IMClient&) override { events.push_back("resuming"); }
    void imClientResumed(IMClient&) override { events.push_back("resumed"); }
    std::vector<std::string> events;
};

// A call that has not been answered and one that failed both have succeeded false; called tells
// them apart.
struct Answer {
    bool called = false;
    bool succeeded = false;
    std::optional<Error> error;
};

// The callback holds a reference, so the Answer must live until the loop has run the callback. The
// whole struct is overwritten, so a second answer would replace the first without being noticed.
IMClient::Callback record(Answer& answer)
{
    return [&answer](bool succeeded, std::optional<Error> error) { answer = {true, succeeded, std::move(error)}; };
}

class IMClientTest : public testing::ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        IMService::resetForTesting();
    }
    void TearDown() override
    {
        // The service is reset before the base fixture is torn down, the reverse of the order in
        // SetUp.
        IMService::resetForTesting();
        ServicesTest::TearDown();
    }
};

TEST_F(IMClientTest, OpenAndCloseCompleteOnTheRunLoop)
{
    auto client = IMClient::create("17");
    EXPECT_EQ(client->clientId(), "17");
    EXPECT_EQ(client->status(), IMClientStatus::none);

    Answer opened;
    client->openWithCallback(record(opened));
    // The status moves to opening inside the call, but the callback has to wait for the run loop.
    // Callers may rely on it never running before openWithCallback returns.
    EXPECT_FALSE(opened.called);
    EXPECT_EQ(client->status(), IMClientStatus::opening);
    runUntilIdle();
    EXPECT_TRUE(opened.called && opened.succeeded);
    EXPECT_FALSE(opened.error);
    EXPECT_EQ(client->status(), IMClientStatus::opened);
    EXPECT_EQ(IMService::shared().openClients("17").size(), 1u);

    Answer again;
    client->openWithCallback(record(again));
    runUntilIdle();
    EXPECT_TRUE(again.succeeded) << "an open client answers an open at once";

    Answer closed;
    client->closeWithCallback(record(closed));
    runUntilIdle();
    EXPECT_TRUE(closed.succeeded);
    EXPECT_EQ(client->status(), IMClientStatus::closed);
    EXPECT_TRUE(IMService::shared().openClients("17").empty());
}

TEST_F(IMClientTest, OpenFailures)
{
    // No id, or one that would name a folder above the client's own store.
    for (const char* id : {"", ".", ".."}) {
        Answer noId;
        auto anonymous = IMClient::create(id);
        anonymous->openWithCallback(record(noId));
        runUntilIdle();
        ASSERT_TRUE(noId.called && noId.error) << id;
        EXPECT_FALSE(noId.succeeded) << id;
        EXPECT_EQ(noId.error->domain, kIMErrorDomain);
        EXPECT_EQ(noId.error->code, IMClient::errorInvalidClientId) << id;
    }

    // An open without a connection ends in closed, not in none, and leaves the client usable: the
    // same object opens once the service is reachable again.
    IMService::shared().setReachable(false);
    auto client = IMClient::create("5");
    Answer offline;
    client->openWithCallback(record(offline));
    runUntilIdle();
    ASSERT_TRUE(offline.error);
    EXPECT_EQ(offline.error->code, IMClient::errorNotConnected);
    EXPECT_EQ(client->status(), IMClientStatus::closed);

    IMService::shared().setReachable(true);
    Answer retried;
    client->openWithCallback(record(retried));
    runUntilIdle();
    EXPECT_TRUE(retried.succeeded);
}

TEST_F(IMClientTest, CloseWhileOpeningWinsAndDelayIsOnTheClock)
{
    // The open would be done at two seconds, and the close comes at one.
    IMService::shared().setOpenDelay(2.0);
    auto client = IMClient::create("8");
    Answer opened;
    client->openWithCallback(record(opened));
    advance(1.0);
    EXPECT_FALSE(opened.called);
    Answer closed;
    client->closeWithCallback(record(closed));
    // This reaches the moment the first open was due. It must not take effect any more, yet its
    // callback is still owed an answer, so it reports failure instead of staying silent.
    advance(1.0);
    EXPECT_TRUE(closed.succeeded);
    ASSERT_TRUE(opened.called);
    EXPECT_FALSE(opened.succeeded);
    EXPECT_EQ(client->status(), IMClientStatus::closed);

    // Opened again after the close has completed: open after two seconds.
    Answer reopened;
    client->openWithCallback(record(reopened));
    advance(2.0);
    EXPECT_TRUE(reopened.succeeded);
    EXPECT_EQ(client->status(), IMClientStatus::opened);
}

TEST_F(IMClientTest, DroppedConnectionPausesAndResumes)
{
    auto delegate = std::make_shared<RecordingIMDelegate>();
    auto client = IMClient::create("21");
    client->setDelegate(delegate);
    client->openWithCallback(nullptr);
    runUntilIdle();

    IMService::shared().setReachable(false);
    runUntilIdle();
    EXPECT_EQ(client->status(), IMClientStatus::paused);
    advance(4.0); // tries while the service is away fail quietly
    EXPECT_EQ(client->status(), IMClientStatus::paused);
    IMService::shared().setReachable(true);
    // The client comes back without a new call to openWithCallback. The exact list below also
    // shows that the failed tries of the four seconds before told the delegate nothing.
    runUntilIdle();
    EXPECT_EQ(client->status(), IMClientStatus::opened);
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"paused", "resuming", "resumed"}));

    client->closeWithCallback(nullptr);
    runUntilIdle();
    IMService::shared().setReachable(false);
    EXPECT_EQ(delegate->events.size(), 3u) << "a closed client is not paused";
}

// Both lists grow together, so the same index in each belongs to one delivery.
class Inbox : public IMClientDelegate {
public:
    void didReceiveTypedMessage(IMClient&, const std::shared_ptr<IMConversation>& conversation,
                                const std::shared_ptr<IMTextMessage>& message) override
    {
        conversations.push_back(conversation);
        messages.push_back(message);
    }
    std::vector<std::shared_ptr<IMConversation>> conversations;
    std::vector<std::shared_ptr<IMTextMessage>> messages;
};

// The in-process stand-in behind the same interface: what the screens' unit tests talk to.
class IMConversationTest : public IMClientTest {
protected:
    // Opens without a callback and checks the status instead. The check is an EXPECT because an
    // ASSERT cannot be used in a function that returns a value.
    std::shared_ptr<IMClient> opened(const std::string& id, std::shared_ptr<Inbox> inbox)
    {
        auto client = IMClient::create(id);
        client->setDelegate(inbox);
        client->openWithCallback(nullptr);
        runUntilIdle();
        EXPECT_EQ(client->status(), IMClientStatus::opened);
        return client;
    }
    // A room is looked up by its id and must then be joined; a private chat is created with the
    // peer's id as its member. The result is null when the service gives none, so callers check it
    // before use. The lambda writes to a local variable, which is why the loop has to run before
    // the return.
    std::shared_ptr<IMConversation> conversation(const std::shared_ptr<IMClient>& client, const std::string& id, bool room)
    {
        std::shared_ptr<IMConversation> found;
        auto keep = [&](std::shared_ptr<IMConversation> c, std::optional<Error>) { found = std::move(c); };
        if (room)
            client->conversationForId(id, keep);
        else
            client->createConversation("", {id}, Json{{"username_to", "B"}}, IMConversationOptions{true, false}, keep);
        runUntilIdle();
        if (room && found) {
            found->joinWithCallback(nullptr);
            runUntilIdle();
        }
        return found;
    }
    // The callback writes to the local answer, so the loop runs until idle before the answer is
    // copied out.
    Answer send(const std::shared_ptr<IMConversation>& conversation, std::string text, Json attributes = nullptr)
    {
        Answer answer;
        conversation->sendMessage(IMTextMessage::create(std::move(text), std::move(attributes)), record(answer));
        runUntilIdle();
        return answer;
    }
};

TEST_F(IMConversationTest, PrivateMessagesAndRoomLinesBetweenClients)
{
    auto inboxA = std::make_shared<Inbox>();
    auto inboxB = std::make_shared<Inbox>();
    auto a = opened("1", inboxA);
    auto b = opened("2", inboxB);
    auto chat = conversation(a, "2", false);
    ASSERT_TRUE(chat);
    // Creating a chat with the same peer again leads to the same conversation id, not to a second
    // chat.
    EXPECT_EQ(chat->conversationId(), conversation(a, "2", false)->conversationId());
    EXPECT_TRUE(send(chat, "hi", Json{{"type", 0}}).succeeded);
    ASSERT_EQ(inboxB->messages.size(), 1u);
    EXPECT_EQ(inboxB->messages[0]->clientId(), "1");
    // The attributes the creator gave reach the other side along with the message.
    EXPECT_EQ(inboxB->conversations[0]->attributes()["username_to"], "B");
    EXPECT_EQ(inboxB->conversations[0]->conversationId(), chat->conversationId());
    EXPECT_TRUE(inboxA->messages.empty());
    // A sent message goes into the sender's own cache although it is not delivered to the sender's
    // inbox.
    EXPECT_EQ(chat->queryMessagesFromCacheWithLimit(10).size(), 1u);

    // Client 1 is named when the room is made, while client 2 merely joins. That difference
    // decides who may send category 9 below.
    IMService::shared().makeRoom("room1", {"1"});
    auto roomA = conversation(a, "room1", true);
    auto roomB = conversation(b, "room1", true);
    ASSERT_TRUE(roomA && roomB);
    EXPECT_TRUE(send(roomB, "{}", Json{{"category", 1}}).succeeded);
    EXPECT_EQ(inboxA->messages.size(), 1u);
    EXPECT_EQ(inboxB->messages.size(), 1u) << "the room's echo of an own line is dropped";
    Answer viewerEnds = send(roomB, "{}", Json{{"category", 9}});
    EXPECT_FALSE(viewerEnds.succeeded);
    EXPECT_EQ(viewerEnds.error->code, IMClient::errorNotMember);
    EXPECT_TRUE(send(roomA, "{}", Json{{"category", 9}}).succeeded) << "the owner may";
}

TEST_F(IMConversationTest, SendsOutsideTheLimitsFailAndTimeOutsAreOnTheClock)
{
    auto a = opened("3", std::make_shared<Inbox>());
    auto chat = conversation(a, "4", false);
    // One character more than 8 * 1024.
    Answer long_ = send(chat, std::string(8193, 'x'));
    EXPECT_FALSE(long_.succeeded);
    EXPECT_EQ(long_.error->code, IMClient::errorInvalidMessage);
    // Written as JSON this is 1108 characters: 1100 for the value and 8 for the key and
    // punctuation.
    Answer big = send(chat, "x", Json{{"k", std::string(1100, 'y')}});
    EXPECT_EQ(big.error->code, IMClient::errorInvalidMessage);
    // Twenty sends in a row pass and the twenty-first is refused; after one more second on the
    // clock, sending works again.
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(send(chat, "quick").succeeded) << i;
    Answer tooFast = send(chat, "one more");
    EXPECT_FALSE(tooFast.succeeded);
    EXPECT_EQ(tooFast.error->code, IMClient::errorTooFast);
    advance(1.0);
    EXPECT_TRUE(send(chat, "later").succeeded);

    // An open that takes longer than the time-out fails with it.
    IMService::shared().setOpenDelay(20);
    auto slow = IMClient::create("5");
    Answer opening;
    slow->openWithCallback(record(opening));
    // The time-out lies between 14.9 and 15.1 seconds, before the 20 seconds the service would
    // take.
    advance(14.9);
    EXPECT_FALSE(opening.called);
    advance(0.2);
    ASSERT_TRUE(opening.called);
    EXPECT_EQ(opening.error->code, IMClient::errorTimedOut);

    Answer closed;
    a->closeWithCallback(nullptr);
    runUntilIdle();
    // The conversation object outlives its client's connection, and a send through it then fails
    // with an error.
    closed = send(chat, "after close");
    EXPECT_EQ(closed.error->code, IMClient::errorNotConnected);
}

} // namespace
} // namespace kit
