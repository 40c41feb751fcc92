#include "ServicesTest.h"
#include "kit/services/IMClient.h"

namespace kit {
namespace {

class RecordingIMDelegate : public IMClientDelegate {
public:
    void imClientPaused(IMClient&) override { events.push_back("paused"); }
    void imClientResuming(IMClient&) override { events.push_back("resuming"); }
    void imClientResumed(IMClient&) override { events.push_back("resumed"); }
    std::vector<std::string> events;
};

struct Answer {
    bool called = false;
    bool succeeded = false;
    std::optional<Error> error;
};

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
    Answer noId;
    auto anonymous = IMClient::create("");
    anonymous->openWithCallback(record(noId));
    runUntilIdle();
    ASSERT_TRUE(noId.called && noId.error);
    EXPECT_FALSE(noId.succeeded);
    EXPECT_EQ(noId.error->domain, kIMErrorDomain);
    EXPECT_EQ(noId.error->code, IMClient::errorInvalidClientId);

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
    IMService::shared().setOpenDelay(2.0);
    auto client = IMClient::create("8");
    Answer opened;
    client->openWithCallback(record(opened));
    advance(1.0);
    EXPECT_FALSE(opened.called);
    Answer closed;
    client->closeWithCallback(record(closed));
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
    runUntilIdle();
    EXPECT_EQ(client->status(), IMClientStatus::opened);
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"paused", "resuming", "resumed"}));

    client->closeWithCallback(nullptr);
    runUntilIdle();
    IMService::shared().setReachable(false);
    EXPECT_EQ(delegate->events.size(), 3u) << "a closed client is not paused";
}

} // namespace
} // namespace kit
