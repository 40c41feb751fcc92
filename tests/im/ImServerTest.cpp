#include "ImFixture.h"

namespace kit::testing {
namespace {

TEST_F(ImServerTest, LoginNeedsALiveTokenOfTheMember)
{
    auto good = client("10001");
    EXPECT_TRUE(open(good).succeeded);

    auto wrong = client("10002", nullptr, "not-a-token");
    Outcome refused = open(wrong);
    ASSERT_FALSE(refused.succeeded);
    EXPECT_EQ(refused.error->domain, kIMErrorDomain);
    EXPECT_EQ(refused.error->code, IMClient::errorRefused);

    // Another member's live token is no login for this one.
    auto foreign = client("10003", nullptr, login(10004));
    EXPECT_FALSE(open(foreign).succeeded);

    const std::string token = login(10005);
    store().endSession(token);
    auto loggedOut = client("10005", nullptr, token);
    EXPECT_FALSE(open(loggedOut).succeeded);
}

TEST_F(ImServerTest, PrivateTextsWithAttributesBothWays)
{
    auto recordA = std::make_shared<ImRecorder>();
    auto recordB = std::make_shared<ImRecorder>();
    auto a = client("10001", recordA);
    auto b = client("10002", recordB);
    ASSERT_TRUE(open(a).succeeded);
    ASSERT_TRUE(open(b).succeeded);

    auto first = privateWith(a, "10002", Json{{"userid_to", 10002}, {"username_to", "潮流小鹿"}});
    auto again = privateWith(a, "10002");
    ASSERT_TRUE(first);
    EXPECT_EQ(first, again) << "unique creation gives the members' one conversation";

    EXPECT_TRUE(send(first, "你好 👟", Json{{"userid_from", 10001}, {"type", 0}}).succeeded);
    ASSERT_TRUE(waitFor([&] { return recordB->messages.size() == 1; }));
    const auto& received = recordB->messages[0];
    EXPECT_EQ(received->text(), "你好 👟");
    EXPECT_EQ(received->clientId(), "10001");
    EXPECT_EQ(received->attributes()["type"], 0);
    EXPECT_EQ(received->conversationId(), first->conversationId());
    EXPECT_GT(received->sendTimestamp(), 0);
    EXPECT_EQ(Json::parse(received->content())["_lctext"], "你好 👟");
    auto atB = recordB->conversations[0];
    EXPECT_EQ(atB->attributes()["username_to"], "潮流小鹿") << "the receiver builds the row from the message";
    EXPECT_EQ(atB->creator(), "10001");

    EXPECT_TRUE(send(atB, "reply", Json{{"userid_from", 10002}}).succeeded);
    ASSERT_TRUE(waitFor([&] { return recordA->messages.size() == 1; }));
    EXPECT_EQ(recordA->messages[0]->text(), "reply");
    EXPECT_EQ(recordA->conversations[0], first);
    EXPECT_TRUE(recordA->messages[0]->attributes().is_object());
}

TEST_F(ImServerTest, RoomLinesReachTheOthersOnceAndNotWhoQuit)
{
    ASSERT_TRUE(im().ensureRoom("imtest1", {"10006"}));
    std::vector<std::shared_ptr<ImRecorder>> records;
    std::vector<std::shared_ptr<IMConversation>> rooms;
    for (const char* member : {"10006", "10002", "10003"}) {
        records.push_back(std::make_shared<ImRecorder>());
        auto c = client(member, records.back());
        ASSERT_TRUE(open(c).succeeded);
        rooms.push_back(room(c, "imtest1"));
        ASSERT_TRUE(rooms.back());
        EXPECT_TRUE(rooms.back()->transient());
        ASSERT_TRUE(join(rooms.back()).succeeded);
    }
    EXPECT_TRUE(send(rooms[1], "{\"content\":\"hi\"}", Json{{"category", 1}}).succeeded);
    ASSERT_TRUE(waitFor([&] { return records[0]->messages.size() == 1 && records[2]->messages.size() == 1; }));
    EXPECT_EQ(records[0]->messages[0]->clientId(), "10002");
    EXPECT_EQ(records[0]->messages[0]->attributes()["category"], 1);

    Outcome quit;
    rooms[2]->quitWithCallback(into(quit));
    ASSERT_TRUE(waitFor([&] { return quit.called; }));
    EXPECT_TRUE(send(rooms[1], "{\"content\":\"second\"}", Json{{"category", 1}}).succeeded);
    ASSERT_TRUE(waitFor([&] { return records[0]->messages.size() == 2; }));
    // A line the host sends last: once it is in, everything before it has arrived too.
    EXPECT_TRUE(send(rooms[0], "{\"content\":\"last\"}", Json{{"category", 1}}).succeeded);
    ASSERT_TRUE(waitFor([&] { return records[1]->messages.size() == 1; }));
    EXPECT_EQ(records[1]->texts(), std::vector<std::string>{"{\"content\":\"last\"}"}) << "own lines are not handed back";
    EXPECT_EQ(records[0]->texts(), (std::vector<std::string>{"{\"content\":\"hi\"}", "{\"content\":\"second\"}"}));
    EXPECT_EQ(records[2]->messages.size(), 1u) << "the one who quit gets nothing";
}

} // namespace
} // namespace kit::testing
