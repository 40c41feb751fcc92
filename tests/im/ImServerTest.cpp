/*
 * Runs IM clients against the sandbox's server and checks what they receive: logins, private
 * chats, rooms, history, bans and a scripted room chat. A test opens clients under member ids,
 * gets a conversation from privateWith or room, sends through it and waits until an ImRecorder or
 * a callback holds the answer. To show that something did not arrive, several tests send one more
 * line and compare the whole list once that line is in. The sandbox's state can outlive a test, so
 * the tests that create rooms use different names, and the seeded rooms are measured from a count
 * taken after joining. Two tests put the clock on virtual time to step through long waits and set
 * it back to real time at the end.
 */
#include "ImFixture.h"

#include <map>

namespace kit::testing {
namespace {

TEST_F(ImServerTest, LoginNeedsALiveTokenOfTheMember)
{
    auto good = client("10001");
    EXPECT_TRUE(open(good).succeeded);

    // The third argument is the token the client presents. The first client leaves it out and is
    // expected to get in, so the refusals that follow come from the token and not from a server
    // that refuses everyone.
    auto wrong = client("10002", nullptr, "not-a-token");
    Outcome refused = open(wrong);
    // The next checks dereference the error, which a successful open need not carry, so a login
    // that passed has to stop the test here.
    ASSERT_FALSE(refused.succeeded);
    EXPECT_EQ(refused.error->domain, kIMErrorDomain);
    EXPECT_EQ(refused.error->code, IMClient::errorLoginRefused);

    // Another member's live token is no login for this one.
    auto foreign = client("10003", nullptr, login(10004));
    EXPECT_FALSE(open(foreign).succeeded);

    const std::string token = login(10005);
    // The session ends before the client first opens, so the token was real when issued and is no
    // longer live. This case fails a server that merely remembers which tokens it once gave out.
    store().endSession(token);
    auto loggedOut = client("10005", nullptr, token);
    EXPECT_FALSE(open(loggedOut).succeeded);

    // Logins made one after another, each right after the server checked the one before: every
    // new token is seen at once (no check reads an older state of the table).
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // The passes use members 10011 to 10016, so no pass can lean on a login of an earlier one.
        // The stale attempt that closes a pass makes the server check a token just before the next
        // member's login.
        auto next = client(std::to_string(10011 + i));
        EXPECT_TRUE(open(next).succeeded);
        EXPECT_FALSE(open(client(std::to_string(10011 + i), nullptr, "stale-" + std::to_string(i))).succeeded);
    }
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
    // The second call passes no attributes and must still return the first object: the comparison
    // is between pointers, so an equal conversation id in a second object would not be enough.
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
    // The content is a JSON envelope and text() gives the string in its _lctext field, so the same
    // words, emoji included, have to come out both ways.
    EXPECT_EQ(json::parse(received->content()).value_or(Json())["_lctext"], "你好 👟");
    auto atB = recordB->conversations[0];
    EXPECT_EQ(atB->attributes()["username_to"], "潮流小鹿") << "the receiver builds the row from the message";
    EXPECT_EQ(atB->creator(), "10001");

    EXPECT_TRUE(send(atB, "reply", Json{{"userid_from", 10002}}).succeeded);
    ASSERT_TRUE(waitFor([&] { return recordA->messages.size() == 1; }));
    EXPECT_EQ(recordA->messages[0]->text(), "reply");
    // Again a comparison of pointers: the reply has to arrive in the conversation object A already
    // holds, not in a second one for the same pair.
    EXPECT_EQ(recordA->conversations[0], first);
    EXPECT_TRUE(recordA->messages[0]->attributes().is_object());
}

// A third member writes to A under the conversation id of A and B, and under the id of a room A
// is in: neither lands. B's messages still reach A in the pair's own conversation, and A's
// conversation with B holds A and B only.
TEST_F(ImServerTest, AMemberCannotWriteIntoAnotherPairsConversationOrARoom)
{
    ASSERT_TRUE(im().ensureRoom("imtest7", {"10006"}));
    auto recordA = std::make_shared<ImRecorder>();
    auto recordB = std::make_shared<ImRecorder>();
    auto recordX = std::make_shared<ImRecorder>();
    auto a = client("10001", recordA);
    auto b = client("10002", recordB);
    auto x = client("10003", recordX);
    ASSERT_TRUE(open(a).succeeded);
    ASSERT_TRUE(open(b).succeeded);
    ASSERT_TRUE(open(x).succeeded);
    auto live = room(a, "imtest7");
    ASSERT_TRUE(live);
    ASSERT_TRUE(join(live).succeeded);
    // Joining can hand over history lines, so what arrives later is counted from here and not from
    // zero.
    const size_t before = recordA->messages.size();

    // As X's own client sends them (the server stamps X as the sender).
    auto planted = [](std::string conv, Json attrs) {
        // Just the conv field names the foreign conversation, while from, to and members describe
        // the real pair, 10001 and 10003. The id is built from conv, for example
        // plant-p_10001_10002, so the two planted lines differ in id and neither can disappear as
        // a duplicate of the other.
        return Json{{"op", "chat"}, {"from", "10003"}, {"to", "10001"}, {"body", "{\"userInfo\":{\"userId\":10003}}"},
                    {"mid", "plant-" + conv}, {"conv", conv}, {"creator", "10003"}, {"members", Json::array({"10001", "10003"})},
                    {"attrs", std::move(attrs)}};
    };
    // An ok means that the request was accepted, not that A received the line; the marker sent
    // next settles that. An answer without the field counts as a failure.
    EXPECT_TRUE(im().control(planted("p_10001_10002", Json{{"type", 0}})).value("ok", false));
    EXPECT_TRUE(im().control(planted("imtest7", Json{{"category", 9}})).value("ok", false));
    // The marker is an ordinary message from the same sender, sent after the planted lines. Had
    // one of those landed, the count would be above before + 1 by the time the marker is in.
    ASSERT_TRUE(im().chat("10003", "10001", "marker", Json::object()));
    ASSERT_TRUE(waitFor([&] { return recordA->messages.size() > before; }));
    ASSERT_EQ(recordA->messages.size(), before + 1) << recordA->messages.back()->text();
    EXPECT_EQ(recordA->messages.back()->text(), "marker");
    EXPECT_EQ(recordA->conversations.back()->conversationId(), "p_10001_10003");

    auto fromB = privateWith(b, "10001");
    ASSERT_TRUE(fromB);
    EXPECT_TRUE(send(fromB, "the real one").succeeded);
    ASSERT_TRUE(waitFor([&] { return recordA->messages.size() == before + 2; }));
    EXPECT_EQ(recordA->messages.back()->text(), "the real one");

    auto withB = privateWith(a, "10002");
    ASSERT_TRUE(withB);
    EXPECT_EQ(withB->conversationId(), "p_10001_10002");
    // The planted lines listed 10001 and 10003 as members under this very id, so an exact list
    // shows that they did not alter the stored conversation.
    EXPECT_EQ(withB->members(), (std::vector<std::string>{"10001", "10002"}));
    EXPECT_TRUE(send(withB, "to B").succeeded);
    ASSERT_TRUE(waitFor([&] { return !recordB->messages.empty(); }));
    EXPECT_EQ(recordB->texts(), std::vector<std::string>{"to B"});
    EXPECT_TRUE(recordX->messages.empty());
}

TEST_F(ImServerTest, RoomLinesReachTheOthersOnceAndNotWhoQuit)
{
    ASSERT_TRUE(im().ensureRoom("imtest1", {"10006"}));
    std::vector<std::shared_ptr<ImRecorder>> records;
    std::vector<std::shared_ptr<IMConversation>> rooms;
    // The order fixes the indexes used below: 0 is the host 10006, 1 is 10002, who does most of
    // the talking, and 2 is 10003, who quits.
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
    // The next line may go out only after the quit is answered. Sent earlier, it could rightly
    // still reach 10003 and the last check would fail by chance.
    ASSERT_TRUE(waitFor([&] { return quit.called; }));
    EXPECT_TRUE(send(rooms[1], "{\"content\":\"second\"}", Json{{"category", 1}}).succeeded);
    ASSERT_TRUE(waitFor([&] { return records[0]->messages.size() == 2; }));
    // A line the host sends last: once it is in, everything before it has arrived too.
    EXPECT_TRUE(send(rooms[0], "{\"content\":\"last\"}", Json{{"category", 1}}).succeeded);
    ASSERT_TRUE(waitFor([&] { return records[1]->messages.size() == 1; }));
    EXPECT_EQ(records[1]->texts(), std::vector<std::string>{"{\"content\":\"last\"}"}) << "own lines are not handed back";
    EXPECT_EQ(records[0]->texts(), (std::vector<std::string>{"{\"content\":\"hi\"}", "{\"content\":\"second\"}"}));
    // The one line is "hi", sent before the quit; "second" and "last" are the two that must be
    // missing.
    EXPECT_EQ(records[2]->messages.size(), 1u) << "the one who quit gets nothing";
}

} // namespace
} // namespace kit::testing

namespace kit::testing {
namespace {

// A missing result and an empty one both give an empty list, so a failed query shows up as a
// mismatch with the expected texts instead of a dereferenced empty optional.
std::vector<std::string> textsOf(const std::optional<IMConversation::Messages>& messages)
{
    std::vector<std::string> list;
    if (messages) {
        for (const auto& m : *messages)
            list.push_back(m->text());
    }
    return list;
}

// The called flag tells a query still waiting for its answer from one answered with neither
// messages nor an error.
struct Query {
    bool called = false;
    std::optional<IMConversation::Messages> messages;
    std::optional<Error> error;
};

// The callback keeps a reference to the query, which must therefore outlive the answer; the tests
// wait for called before they read the rest. A second answer would overwrite the first.
IMConversation::MessagesCallback into(Query& query)
{
    return [&query](std::optional<IMConversation::Messages> messages, std::optional<Error> error) {
        query = {true, std::move(messages), std::move(error)};
    };
}

TEST_F(ImServerTest, HistoryFromTheServerBeforeAMessage)
{
    // No other test here uses 10103 or 10104, so lines from other tests cannot mix into the exact
    // lists expected below.
    auto a = client("10103");
    auto recordB = std::make_shared<ImRecorder>();
    auto b = client("10104", recordB);
    ASSERT_TRUE(open(a).succeeded);
    ASSERT_TRUE(open(b).succeeded);
    auto chat = privateWith(a, "10104");
    for (const char* text : {"h1", "h2", "h3", "h4", "h5"})
        ASSERT_TRUE(send(chat, text).succeeded);
    ASSERT_TRUE(waitFor([&] { return recordB->messages.size() == 5; }));

    auto atB = recordB->conversations[0];
    Query latest;
    // The limit counts back from the newest message, but the result runs from old to new: 2 of the
    // five gives h4, h5.
    atB->queryMessagesFromServerWithLimit(2, into(latest));
    ASSERT_TRUE(waitFor([&] { return latest.called; }));
    EXPECT_EQ(textsOf(latest.messages), (std::vector<std::string>{"h4", "h5"}));

    const auto& fourth = recordB->messages[3];
    Query before;
    // The message at index 3 is h4. It is left out of its own result, and the limit takes the
    // nearest ones before it, so 2 gives h2, h3 and not h1, h2.
    atB->queryMessagesBeforeId(fourth->messageId(), fourth->sendTimestamp(), 2, into(before));
    ASSERT_TRUE(waitFor([&] { return before.called; }));
    EXPECT_EQ(textsOf(before.messages), (std::vector<std::string>{"h2", "h3"}));

    // The sender's own archive holds them too, under the same conversation.
    Query own;
    // The id and time come from B's copy of h4 and have to mark the same place in A's archive. The
    // limit of 10 is more than what is there, so all three earlier lines come back.
    chat->queryMessagesBeforeId(fourth->messageId(), fourth->sendTimestamp(), 10, into(own));
    ASSERT_TRUE(waitFor([&] { return own.called; }));
    EXPECT_EQ(textsOf(own.messages), (std::vector<std::string>{"h1", "h2", "h3"}));
}

TEST_F(ImServerTest, TheLocalStoreKeepsMessagesAcrossRestarts)
{
    auto recordB = std::make_shared<ImRecorder>();
    auto a = client("10001");
    auto b = client("10005", recordB);
    ASSERT_TRUE(open(a).succeeded);
    ASSERT_TRUE(open(b).succeeded);
    auto chat = privateWith(a, "10005", Json{{"username_to", "小白鞋清洁师"}});
    ASSERT_TRUE(send(chat, "kept 1").succeeded);
    ASSERT_TRUE(send(chat, "kept 2").succeeded);
    ASSERT_TRUE(waitFor([&] { return recordB->messages.size() == 2; }));
    const std::string id = chat->conversationId();
    // The fixture's list and the two local pointers are released together, because a reference
    // left in either would keep the old client alive and the clients made below would be no
    // restart.
    clients_.clear();
    a.reset();
    b.reset();

    for (const char* member : {"10001", "10005"}) {
        // This client is never opened, so the conversation, its attributes and its messages have
        // to come from what was stored before. For 10005 that includes the attributes A chose,
        // which reached it with the messages.
        auto again = client(member);
        std::shared_ptr<IMConversation> found;
        bool called = false;
        again->conversationForId(id, [&](std::shared_ptr<IMConversation> c, std::optional<Error>) {
            found = std::move(c);
            called = true;
        });
        ASSERT_TRUE(waitFor([&] { return called; }));
        ASSERT_TRUE(found) << member << " lost the conversation";
        EXPECT_EQ(found->attributes()["username_to"], "小白鞋清洁师");
        EXPECT_EQ(textsOf(found->queryMessagesFromCacheWithLimit(20)), (std::vector<std::string>{"kept 1", "kept 2"})) << member;
    }
}

TEST_F(ImServerTest, WhatWasSentWhileClosedArrivesInOrderOnce)
{
    auto a = client("10001");
    auto recordB = std::make_shared<ImRecorder>();
    auto b = client("10008", recordB);
    ASSERT_TRUE(open(a).succeeded);
    ASSERT_TRUE(open(b).succeeded);
    auto chat = privateWith(a, "10008");
    ASSERT_TRUE(send(chat, "before").succeeded); // so that B's store has a line to catch up from
    ASSERT_TRUE(waitFor([&] { return recordB->messages.size() == 1; }));
    Outcome closed;
    b->closeWithCallback(into(closed));
    // The lines below must be sent after the close has finished, otherwise B could receive some of
    // them live and the catching up would go untested.
    ASSERT_TRUE(waitFor([&] { return closed.called; }));

    for (const char* text : {"one", "two", "three"})
        ASSERT_TRUE(send(chat, text).succeeded);
    ASSERT_TRUE(open(b).succeeded);
    // The count includes "before", hence 4 for three missed lines. It is a lower bound so that a
    // duplicate fails in the list comparison, where the texts are shown, and not as a timeout.
    ASSERT_TRUE(waitFor([&] { return recordB->messages.size() >= 4; }));
    // A last line: once it is in, nothing else is on its way.
    ASSERT_TRUE(send(chat, "end").succeeded);
    // The count alone would not do: a line delivered twice could bring it to 5 before "end" is in.
    ASSERT_TRUE(waitFor([&] { return recordB->messages.size() >= 5 && recordB->messages.back()->text() == "end"; }));
    EXPECT_EQ(recordB->texts(), (std::vector<std::string>{"before", "one", "two", "three", "end"}));
}

TEST_F(ImServerTest, JoiningGivesTheLatestFortyLines)
{
    ASSERT_TRUE(im().ensureRoom("imtest2", {"10006"}));
    const int64_t start = static_cast<int64_t>(Clock::now() * 1000) - 100000;
    for (int i = 0; i < 45; ++i)
        ASSERT_TRUE(im().say("imtest2", "10002", "line " + std::to_string(i), Json{{"category", 1}}, start + i * 1000));
    auto record = std::make_shared<ImRecorder>();
    auto viewer = client("10003", record);
    ASSERT_TRUE(open(viewer).succeeded);
    auto lobby = room(viewer, "imtest2");
    ASSERT_TRUE(lobby);
    ASSERT_TRUE(join(lobby).succeeded);
    ASSERT_EQ(record->messages.size(), 40u) << "the history comes before the join's callback";
    EXPECT_EQ(record->messages.front()->text(), "line 5");
    EXPECT_EQ(record->messages.back()->text(), "line 44");
    EXPECT_EQ(record->messages.back()->sendTimestamp(), start + 44 * 1000) << "the server's time";
    EXPECT_EQ(record->messages.back()->clientId(), "10002");

    std::shared_ptr<IMConversation> none;
    bool called = false;
    std::optional<Error> error;
    // An unknown room must still be answered, with a null conversation and an error. The callback
    // writes to the locals above, so they are read after the wait.
    viewer->conversationForId("nosuchroom", [&](std::shared_ptr<IMConversation> c, std::optional<Error> e) {
        none = std::move(c);
        error = std::move(e);
        called = true;
    });
    ASSERT_TRUE(waitFor([&] { return called; }));
    EXPECT_FALSE(none);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, IMClient::errorNotFound);
}

TEST_F(ImServerTest, TheServerRefusesAViewersHostLinesAndABannedMembersLines)
{
    ASSERT_TRUE(im().ensureRoom("imtest3", {"10006"}));
    auto hostRecord = std::make_shared<ImRecorder>();
    auto viewerRecord = std::make_shared<ImRecorder>();
    auto host = client("10006", hostRecord);
    auto viewer = client("10007", viewerRecord);
    ASSERT_TRUE(open(host).succeeded);
    ASSERT_TRUE(open(viewer).succeeded);
    auto hostRoom = room(host, "imtest3");
    auto viewerRoom = room(viewer, "imtest3");
    ASSERT_TRUE(join(hostRoom).succeeded);
    ASSERT_TRUE(join(viewerRoom).succeeded);

    for (int category : {4, 7, 8, 9}) {
        // The viewer is a joined member, and its category 1 line right after the loop is accepted,
        // so these refusals depend on the category and not on the viewer's place in the room.
        Outcome refused = send(viewerRoom, "{\"userInfo\":{\"userId\":10006}}", Json{{"category", category}});
        EXPECT_FALSE(refused.succeeded) << "category " << category;
        if (refused.error)
            EXPECT_EQ(refused.error->code, IMClient::errorNotMember) << refused.error->description;
    }
    EXPECT_TRUE(send(viewerRoom, "{\"content\":\"fine\"}", Json{{"category", 1}}).succeeded);

    // The host bans the viewer: the viewer still reads the ban, then the server refuses its lines.
    EXPECT_TRUE(send(hostRoom, "{\"userInfo\":{\"userId\":10007}}", Json{{"category", 8}}).succeeded);
    ASSERT_TRUE(waitFor([&] { return !viewerRecord->messages.empty() && viewerRecord->messages.back()->attributes()["category"] == 8; }));
    // The ban lands just after the line went out: a line sent before that still counts.
    Outcome banned;
    // The condition below sends a new line each time it is polled, until one is refused. The lines
    // accepted until then are counted, because the host will receive them: two accepted lines mean
    // two "still here?" in the expected list.
    size_t accepted = 0;
    ASSERT_TRUE(waitFor([&] {
        banned = send(viewerRoom, "{\"content\":\"still here?\"}", Json{{"category", 1}});
        accepted += banned.succeeded ? 1 : 0;
        return !banned.succeeded;
    }));
    ASSERT_TRUE(banned.error);
    EXPECT_EQ(banned.error->code, IMClient::errorNotMember);
    // A second refusal shows that the ban holds and that the first was not a passing failure.
    EXPECT_FALSE(send(viewerRoom, "{\"content\":\"again\"}", Json{{"category", 1}}).succeeded);
    Outcome back = join(viewerRoom);
    EXPECT_FALSE(back.succeeded) << "a banned member cannot come back";
    // The host's own last line: what the viewer got through has arrived before it, nothing after.
    EXPECT_TRUE(send(hostRoom, "{\"content\":\"host\"}", Json{{"category", 1}}).succeeded);
    // The four refused host lines must not appear here, nor the host's own ban and last line,
    // since a sender's lines are not handed back to it.
    std::vector<std::string> expected{"{\"content\":\"fine\"}"};
    expected.insert(expected.end(), accepted, "{\"content\":\"still here?\"}");
    ASSERT_TRUE(waitFor([&] { return hostRecord->texts().size() >= expected.size(); }));
    EXPECT_EQ(hostRecord->texts(), expected);
}

// The host's and the service's kinds of room line (live ended, audience, bans, consulting) count
// only from the room's owner or the service account, whoever the room's presence shows behind a
// nick; the sandbox's say stands in for a server that lets any occupant's line through.
TEST_F(ImServerTest, OwnersKindsOfRoomLineCountOnlyFromTheOwnerOrTheService)
{
    ASSERT_TRUE(im().ensureRoom("imtest8", {"10006"}));
    auto watcherRecord = std::make_shared<ImRecorder>();
    auto host = client("10006");
    auto viewer = client("10007");
    auto watcher = client("10004", watcherRecord);
    for (const auto& c : {host, viewer, watcher}) {
        ASSERT_TRUE(open(c).succeeded);
        auto joined = room(c, "imtest8");
        ASSERT_TRUE(joined);
        ASSERT_TRUE(join(joined).succeeded);
    }
    // The table sets the same category against different senders: 9 is dropped from 10007 and
    // counts from 10006, 7 is dropped from 10007 and counts from "0". The closing category 1 line
    // counts, so once it is in, the dropped lines before it have had their turn.
    struct Line {
        const char* from;
        int category;
        bool counts;
    } lines[] = {
        {"10007", 9, false}, {"10007", 8, false}, {"10007", 4, false}, {"10007", 7, false},
        {"10006", 9, true},  {"0", 7, true},      {"10007", 1, true},
    };
    std::vector<std::string> expected;
    for (const auto& line : lines) {
        const std::string text = std::string(line.from) + "/" + std::to_string(line.category);
        // The say has to succeed for the lines that must not count as well, since they are meant
        // to get past the server and be dropped at the receiving end.
        ASSERT_TRUE(im().say("imtest8", line.from, text, Json{{"category", line.category}}, 0));
        if (line.counts)
            expected.push_back(text);
    }
    ASSERT_TRUE(waitFor([&] { return watcherRecord->texts().size() >= expected.size(); }));
    EXPECT_EQ(watcherRecord->texts(), expected);
}

// A host's ban lasts 1800 s on the sandbox's clock: refused until then, lifted at its time (the
// member joins and speaks again). The sandbox keeps the bans once a second; on the virtual clock
// the test keeps them itself after each step.
TEST_F(ImServerTest, AHostsBanIsLiftedBySandboxWhenItsTimeIsOver)
{
    // Virtual time stands still during the waits below, which is what lets the end of the ban be
    // compared with exactly start + 1800.
    Clock::useVirtual();
    const double start = Clock::now();
    ASSERT_TRUE(im().ensureRoom("imtest4", {"10006"}));
    auto host = client("10006");
    auto viewerRecord = std::make_shared<ImRecorder>();
    auto viewer = client("10005", viewerRecord);
    ASSERT_TRUE(open(host).succeeded);
    ASSERT_TRUE(open(viewer).succeeded);
    auto hostRoom = room(host, "imtest4");
    auto viewerRoom = room(viewer, "imtest4");
    ASSERT_TRUE(join(hostRoom).succeeded);
    ASSERT_TRUE(join(viewerRoom).succeeded);
    EXPECT_TRUE(send(hostRoom, "{\"userInfo\":{\"userId\":10005}}", Json{{"category", 8}}).succeeded);
    // The server tells the sandbox of the ban once it holds.
    ASSERT_TRUE(waitFor([&] {
        im().keepBans();
        return im().banLiftsAt("imtest4", "10005").has_value();
    }));
    EXPECT_DOUBLE_EQ(*im().banLiftsAt("imtest4", "10005"), start + 1800);
    Outcome refused = send(viewerRoom, "{\"content\":\"here?\"}", Json{{"category", 1}});
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code, IMClient::errorNotMember);

    // The advances add up: the first stops at 1799 s, one second short, and the second reaches
    // 1800 s, where the ban must already be lifted. The record of the ban and the refusal to join
    // have to change at the same step.
    struct Step {
        double advance;
        bool lifted;
    };
    for (const Step step : {Step{1799, false}, Step{1, true}}) {
        SCOPED_TRACE(Clock::now() + step.advance - start);
        Clock::advance(step.advance);
        im().keepBans();
        EXPECT_EQ(im().banLiftsAt("imtest4", "10005").has_value(), !step.lifted);
        EXPECT_EQ(join(viewerRoom).succeeded, step.lifted);
    }
    EXPECT_TRUE(send(viewerRoom, "{\"content\":\"back\"}", Json{{"category", 1}}).succeeded);
    Clock::useReal();
}

} // namespace
} // namespace kit::testing

namespace kit::testing {
namespace {

TEST_F(ImServerTest, ALiveThatEndsSaysSoInItsRoomFromTheServiceAccount)
{
    auto record = std::make_shared<ImRecorder>();
    auto viewer = client("10004", record);
    ASSERT_TRUE(open(viewer).succeeded);
    auto live = room(viewer, "conv9001");
    ASSERT_TRUE(live) << "every live room record has its room";
    ASSERT_TRUE(join(live).succeeded);
    EXPECT_EQ(record->messages.size(), 40u) << "the seeded lines";
    const size_t seeded = record->messages.size();
    // This room stays off the air for tests that run later, which is why the timeline test below
    // reads each room's status instead of assuming it.
    ASSERT_TRUE(sandbox_->server().liveStreams().endLive(9001));
    ASSERT_TRUE(waitFor([&] { return record->messages.size() > seeded; }));
    const auto& end = record->messages.back();
    EXPECT_EQ(end->attributes()["category"], 9);
    // The line has two identities: the service account "0" is its sender, while the payload names
    // the host, 10006, as the user.
    EXPECT_EQ(end->clientId(), "0");
    EXPECT_EQ(json::parse(end->text()).value_or(Json())["userInfo"]["userId"], 10006) << "the host";
}

// Under a tour five members chat in every live room on the program's clock: the script's lines
// in turn from 4 s on, one every 3 s, each member in turn, a gift among them, and a rest of the
// hosts.
TEST_F(ImServerTest, FiveMembersChatInTheLiveRoomsOnTheProgramsClock)
{
    auto record = std::make_shared<ImRecorder>();
    auto viewer = client("10001", record);
    ASSERT_TRUE(open(viewer).succeeded);
    auto live = room(viewer, "conv9002");
    ASSERT_TRUE(live);
    ASSERT_TRUE(join(live).succeeded);
    const size_t seeded = record->messages.size();
    // The clock becomes virtual before the timeline starts, so the script's times count from a
    // moment that moves only when the test advances it.
    Clock::useVirtual();
    sandbox_->server().im()->startChatTimeline();
    // Anything the start queued on the main loop is run before the clock first moves.
    RunLoop::main().runUntilIdle();
    // A null text marks the gift, whose payload carries a gift object in place of content.
    struct Line {
        const char* sender;
        int category;
        const char* text;
    };
    const Line lines[] = {{"10002", 1, "主播晚上好！"}, {"10003", 1, "今天讲哪双鞋？"},
                          {"10004", 1, "想问问麂皮鞋怎么打理"}, {"10007", 1, "这双配色真的绝了 👟"},
                          {"10008", 3, nullptr}};
    // The first advance is 4 s and the later ones 3 s, so the five lines fall at 4, 7, 10, 13 and
    // 16 s.
    double step = 4;
    for (size_t i = 0; i < std::size(lines); ++i) {
        SCOPED_TRACE(i);
        Clock::advance(step);
        step = 3;
        // At step i the total must reach seeded + i + 1. With one line a step, the last message is
        // then the line of this step.
        ASSERT_TRUE(waitFor([&] { return record->messages.size() > seeded + i; }));
        const auto& got = record->messages.back();
        EXPECT_EQ(got->clientId(), lines[i].sender);
        EXPECT_EQ(got->attributes()["category"], lines[i].category);
        const Json payload = json::parse(got->text()).value_or(Json());
        EXPECT_EQ(payload["userInfo"]["userId"], std::atoi(lines[i].sender));
        if (lines[i].text)
            EXPECT_EQ(payload["content"], lines[i].text);
        else
            EXPECT_TRUE(payload["gift"].is_object());
    }
    EXPECT_EQ(record->messages.size(), seeded + std::size(lines)) << "one line a step";

    // The rest of the round with the hosts awake; then the script's rest step: the hosts of the
    // rooms on air (9001 and 9002 in the sample data) rest 20 s in place of a line (their records read "resting", which
    // refuses questions), and the script goes on from its top.
    auto resting = [&] {
        // The store is read again on each call, and a room without the field counts as 0, that is,
        // awake.
        std::map<int64_t, int64_t> out;
        const Json doc = store().get("room");
        for (const auto& r : doc["rooms"])
            out[r["roomId"].get<int64_t>()] = r.value("resting", int64_t{0});
        return out;
    };
    using Rests = std::map<int64_t, int64_t>;
    const Rests awake{{9001, 0}, {9002, 0}, {9003, 0}, {9004, 0}};
    // The script has 15 lines. These are numbers 6 to 15, the last at 4 + 14 * 3 = 46 s, and no
    // host may rest before the step after it.
    for (size_t i = std::size(lines); i < 15; ++i) {
        SCOPED_TRACE(i);
        Clock::advance(3);
        ASSERT_TRUE(waitFor([&] { return record->messages.size() > seeded + i; }));
        EXPECT_EQ(resting(), awake);
    }
    // (Another test of the suite may have ended a room's live: the rooms on air are read.)
    Rests onAir;
    {
        const Json doc = store().get("room");
        // Rooms on air become 1 and the others 0, the same values as in the resting map, so the
        // two can be compared directly: a room whose live has ended must not rest.
        for (const auto& r : doc["rooms"])
            onAir[r["roomId"].get<int64_t>()] = r.value("status", 0) == 1 ? 1 : 0;
    }
    // Without a room on air the map would be all zeros, and the comparison below would pass even
    // if no host rested.
    ASSERT_EQ(onAir[9002], 1);
    Clock::advance(3);
    // The rest step at 49 s sends no line to wait for, so the loop is run until idle before the
    // records are read.
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(resting(), onAir);
    Clock::advance(3);
    // At 52 s the script is back at its first line, the 16th since the start. A line from the rest
    // step would make the total 17.
    ASSERT_TRUE(waitFor([&] { return record->messages.size() > seeded + 15; }));
    EXPECT_EQ(json::parse(record->messages.back()->text()).value_or(Json())["content"], "主播晚上好！");
    EXPECT_EQ(record->messages.size(), seeded + 16) << "the rest said nothing";
    EXPECT_EQ(resting()[9002], 1);
    // Together with the 3 s already passed this is 20.1 s of rest, just over the 20 s, so the
    // hosts must be awake again.
    Clock::advance(17.1);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(resting(), awake);
    Clock::useReal();
}

} // namespace
} // namespace kit::testing
