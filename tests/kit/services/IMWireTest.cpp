/*
 * Checks how IM messages are turned into XML and back, without any connection. Most tests parse a
 * stanza, decode it from the point of view of one fixed member and compare the fields; one encodes
 * a message and reads it back as its receiver. Decoding returns nothing for a message that is
 * malformed or claims something its sender's address does not support. The remaining tests cover
 * time stamps and the server setting.
 */
#include <gtest/gtest.h>

#include "kit/services/IMClient.h"
#include "kit/services/IMTransport.h"
#include "kit/services/IMWire.h"

namespace kit::im {
namespace {

// The member on the receiving side in the decoding tests is 10001, so whether a message is its
// own, from a peer or foreign is judged from there.
const Addresses self{"kiv.test", "rooms.kiv.test", "10001"};

// A stanza that does not parse fails the test by itself. Without that check, a typing error in the
// XML would look like a correct refusal by decodeMessage.
std::optional<Decoded> decode(const std::string& xml, std::string* why = nullptr)
{
    auto node = parseStanza(xml);
    EXPECT_TRUE(node) << xml;
    return node ? decodeMessage(*node, self, why) : std::nullopt;
}

// The parts are pasted in without escaping, so payload and extra have to be well-formed XML
// already.
std::string chat(const std::string& from, const std::string& payload, const std::string& extra = {})
{
    return "<message from='" + from + "' to='10001@kiv.test' type='chat' id='m1'><body>text</body>" + payload + extra + "</message>";
}

TEST(IMWireTest, MalformedOrForeignMessagesAreDropped)
{
    // Both elements are left open here; each case that uses this adds the JSON and the closing
    // tags.
    const std::string attrs = "<payload xmlns='urn:kiv:im:1' mid='m1'><attrs>";
    // A private chat's id is made of its two members: between 10003 and 10001 it is p_10001_10003.
    // So p_10001_10002 is refused when it comes from 10003, and p_10002_10003 is refused because
    // the receiver 10001 is not in it. Archive results are held to their source in the same way: a
    // room's archive may hold only that room's kind of line, and the member's own archive only
    // private messages.
    struct Case {
        const char* name;
        std::string xml;
    } cases[] = {
        {"payload names another sender", chat("10002@kiv.test/r", attrs + "{\"userid_from\":10003}</attrs></payload>")},
        {"payload names the sender as text of another", chat("10002@kiv.test/r", attrs + "{\"userid_from\":\"x\"}</attrs></payload>")},
        {"attributes not JSON", chat("10002@kiv.test/r", attrs + "{oops</attrs></payload>")},
        {"attributes not an object", chat("10002@kiv.test/r", attrs + "[1,2]</attrs></payload>")},
        {"attributes over 1 KB", chat("10002@kiv.test/r", attrs + "{\"a\":\"" + std::string(1100, 'x') + "\"}</attrs></payload>")},
        {"another server's member", chat("10002@evil.test/r", "")},
        {"no local part", chat("kiv.test", "")},
        {"a member list with a bad id", chat("10002@kiv.test/r", "<payload xmlns='urn:kiv:im:1' mid='m1' members='10001,../x'/>")},
        {"a bad creation time", chat("10002@kiv.test/r", "<payload xmlns='urn:kiv:im:1' mid='m1' created='soon'/>")},
        {"text over 8 KB", "<message from='10002@kiv.test/r' type='chat' id='m1'><body>" + std::string(9000, 'x') + "</body></message>"},
        {"a room line without a nick", "<message from='conv1@rooms.kiv.test' type='groupchat' id='r'><body>x</body></message>"},
        {"a room line from another service", "<message from='conv1@muc.evil.test/10002' type='groupchat' id='r'><body>x</body></message>"},
        {"an archive result from another member",
         "<message from='10002@kiv.test'><result xmlns='urn:xmpp:mam:2' queryid='q' id='a'><forwarded xmlns='urn:xmpp:forward:0'>"
         "<message from='10002@kiv.test/r' type='chat' id='m9'><body>x</body></message></forwarded></result></message>"},
        {"a room archive holding a private message",
         "<message from='conv1@rooms.kiv.test'><result xmlns='urn:xmpp:mam:2' queryid='q' id='a'><forwarded xmlns='urn:xmpp:forward:0'>"
         "<message from='10002@kiv.test/r' type='chat' id='m9'><body>x</body></message></forwarded></result></message>"},
        {"no id at all", "<message from='10002@kiv.test/r' type='chat'><body>x</body></message>"},
        {"a chat state without a body", "<message from='10002@kiv.test/r' type='chat' id='c'/>"},
        {"another pair's conversation", chat("10003@kiv.test/r", "<payload xmlns='urn:kiv:im:1' mid='m1' conv='p_10001_10002'/>")},
        {"a pair id the receiver is not in", chat("10002@kiv.test/r", "<payload xmlns='urn:kiv:im:1' mid='m1' conv='p_10002_10003'/>")},
        {"a room's id", chat("10002@kiv.test/r", "<payload xmlns='urn:kiv:im:1' mid='m1' conv='conv9'/>")},
        {"a group of other members",
         chat("10002@kiv.test/r", "<payload xmlns='urn:kiv:im:1' mid='m1' conv='g_10001_10002_10009' members='10001,10002'/>")},
        {"a member id that is a folder name", chat("10002@kiv.test/r", "<payload xmlns='urn:kiv:im:1' mid='m1' members='10001,..'/>")},
        {"two payloads", chat("10002@kiv.test/r", "<payload xmlns='urn:kiv:im:1' mid='m1'/><payload xmlns='urn:kiv:im:1' mid='m2'/>")},
        {"two sets of attributes",
         "<message from='conv9@rooms.kiv.test/10006' type='groupchat' id='x'><body>{}</body><payload xmlns='urn:kiv:im:1' mid='r1'>"
         "<attrs>{\"category\":1}</attrs><attrs>{\"category\":9}</attrs></payload></message>"},
        {"a room line in the member's own archive",
         "<message from='10001@kiv.test'><result xmlns='urn:xmpp:mam:2' queryid='q' id='a'><forwarded xmlns='urn:xmpp:forward:0'>"
         "<message from='conv9@rooms.kiv.test/10006' type='groupchat' id='m9'><body>x</body></message></forwarded></result></message>"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(decode(c.xml, &why)) << c.name;
        // The broken attributes of one case contain this word. The text given for a refusal must
        // not quote what the message held.
        EXPECT_EQ(why.find("oops"), std::string::npos) << c.name;
    }
}

TEST(IMWireTest, APrivateMessageKeepsTheStampedSenderTheServersTimeAndItsArchiveId)
{
    // The payload's list leaves out the receiver, and the foreign archive stamp comes before the
    // right one. Code that took the list as it is, or the first stamp it found, would fail below.
    auto decoded = decode(chat("10002@kiv.test/r",
                               "<payload xmlns='urn:kiv:im:1' mid='m1' conv='p_10001_10002' created='5' members='10002'>"
                               "<attrs>{\"userid_from\":10002,\"type\":1}</attrs><convattrs>{\"username_to\":\"A\"}</convattrs></payload>",
                               "<time xmlns='urn:kiv:im:time' ms='1700000000123'/>"
                               "<stanza-id xmlns='urn:xmpp:sid:0' by='10009@kiv.test' id='foreign'/>"
                               "<stanza-id xmlns='urn:xmpp:sid:0' by='10001@kiv.test' id='mine'/>"));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->kind, Decoded::Kind::privateMessage);
    // The sender comes from the address, without the part after the slash. The number in
    // userid_from only has to agree with it.
    EXPECT_EQ(decoded->message.sender, "10002");
    // The server's time element wins over the payload's created value of 5.
    EXPECT_EQ(decoded->message.timestamp, 1700000000123);
    EXPECT_EQ(decoded->message.archiveId, "mine") << "only this member's archive's stamp counts";
    EXPECT_EQ(decoded->message.members, (std::vector<std::string>{"10002", "10001"})) << "both ends, whatever the list says";
    EXPECT_EQ(decoded->message.conversationAttributes["username_to"], "A");
    EXPECT_EQ(decoded->message.attributes["type"], 1);

    // Without a payload: the pair's conversation, the delay stamp's time.
    auto plain = decode("<message from='10003@kiv.test/r' type='chat' id='p'><body>hi</body>"
                        "<delay xmlns='urn:xmpp:delay' stamp='2026-01-02T03:04:05.5+01:00'/></message>");
    ASSERT_TRUE(plain);
    // The receiver's id comes first although 10003 is the sender, so both ends of a chat arrive at
    // the same id.
    EXPECT_EQ(plain->message.conversationId, "p_10001_10003");
    // 03:04:05.5 at one hour ahead of UTC is 02:04:05.500 UTC; the single digit after the point
    // means 500 milliseconds.
    EXPECT_EQ(plain->message.timestamp, *parseStamp("2026-01-02T02:04:05.500Z"));
    EXPECT_TRUE(plain->delayed);
    // A missing payload leaves the attributes null, not an empty object.
    EXPECT_TRUE(plain->message.attributes.is_null());
}

TEST(IMWireTest, RoomLinesSubjectsRefusalsAndArchives)
{
    auto line = decode("<message from='conv9@rooms.kiv.test/10006' type='groupchat' id='x'><body>{}</body>"
                       "<payload xmlns='urn:kiv:im:1' mid='r1'><attrs>{\"category\":9}</attrs></payload></message>");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->kind, Decoded::Kind::roomMessage);
    // In a room the part after the slash names the sender and the part before the @ names the
    // conversation, whereas a private chat drops what follows the slash.
    EXPECT_EQ(line->message.sender, "10006");
    EXPECT_EQ(line->message.conversationId, "conv9");
    EXPECT_EQ(line->message.messageId, "r1") << "the payload's id over the stanza's";

    // Only the payload's own attributes count: an element of another namespace is not read (the
    // server's room rules read the same one).
    auto foreign = decode("<message from='conv9@rooms.kiv.test/10007' type='groupchat' id='y'><body>{}</body>"
                          "<payload xmlns='urn:kiv:im:1' mid='r2'><attrs xmlns='urn:other'>{\"category\":9}</attrs>"
                          "<attrs>{\"category\":1}</attrs></payload></message>");
    ASSERT_TRUE(foreign);
    EXPECT_EQ(foreign->message.attributes, (Json{{"category", 1}}));

    // These ids fit the message: the pair is sender and receiver, and the group id names exactly
    // the three listed members. The group refused above named 10009, who was not in its list.
    for (const char* id : {"p_10001_10002", "g_10001_10002_10003", "c_any"}) {
        auto own = decode(chat("10002@kiv.test/r", "<payload xmlns='urn:kiv:im:1' mid='m1' conv='" + std::string(id) +
                                                       "' members='10001,10002,10003'/>"));
        ASSERT_TRUE(own) << id;
        EXPECT_EQ(own->message.conversationId, id);
    }

    // A room's bare address, without a nick, is accepted for a subject, although a line with a
    // body from the same address is refused.
    auto subject = decode("<message from='conv9@rooms.kiv.test' type='groupchat' id='s'><subject/></message>");
    ASSERT_TRUE(subject);
    EXPECT_EQ(subject->kind, Decoded::Kind::roomSubject);

    auto refusal = decode("<message type='error' id='m7' from='conv9@rooms.kiv.test'><error type='auth'>"
                          "<forbidden xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/>"
                          "<text xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'>Only the host sends this</text></error></message>");
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->kind, Decoded::Kind::error);
    // An error carries the id of the stanza it answers, so the refusal can be matched to the
    // message that was sent.
    EXPECT_EQ(refusal->stanzaId, "m7");
    EXPECT_EQ(refusal->condition, "forbidden");
    EXPECT_EQ(refusal->reason, "Only the host sends this");

    // With no from address the result counts as coming from the member's own archive. The archive
    // id is the result's id and the time is that of the delay element beside the forwarded
    // message.
    auto own = decode("<message><result xmlns='urn:xmpp:mam:2' queryid='q5' id='arch'><forwarded xmlns='urn:xmpp:forward:0'>"
                      "<delay xmlns='urn:xmpp:delay' stamp='2026-01-02T03:04:05Z'/>"
                      "<message from='10001@kiv.test/r' to='10004@kiv.test' type='chat' id='m2'><body>mine</body></message>"
                      "</forwarded></result></message>");
    ASSERT_TRUE(own);
    EXPECT_EQ(own->kind, Decoded::Kind::archived);
    EXPECT_EQ(own->queryId, "q5");
    EXPECT_EQ(own->message.archiveId, "arch");
    EXPECT_EQ(own->message.sender, "10001");
    EXPECT_EQ(own->message.conversationId, "p_10001_10004") << "an own message belongs with the peer it went to";
    EXPECT_EQ(own->message.timestamp, *parseStamp("2026-01-02T03:04:05Z"));
}

TEST(IMWireTest, EncodedMessagesEscapeAndReadBack)
{
    WireMessage message;
    message.messageId = "id-1";
    message.conversationId = "p_10001_10002";
    // Holds the characters XML treats specially and one control character that XML 1.0 cannot
    // carry even when escaped.
    message.text = "<b>&'\"</b> \x01";
    // Unescaped, this value would end the attrs element early.
    message.attributes = Json{{"k", "</attrs><x>"}};
    message.members = {"10001", "10002"};
    message.creator = "10001";
    message.createdAt = 42;
    auto node = parseStanza(encodeMessage(message, "10002@kiv.test", false));
    ASSERT_TRUE(node);
    // The encoded message is given a sender here, as a server does on delivery, because decoding
    // takes the sender from the address.
    node->attributes.emplace_back("from", "10001@kiv.test/r");
    // Read back as 10002, the member the message was addressed to.
    Addresses other{"kiv.test", "rooms.kiv.test", "10002"};
    auto back = decodeMessage(*node, other);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->message.text, "<b>&'\"</b>  ") << "a control character becomes a space";
    EXPECT_EQ(back->message.attributes, message.attributes);
    EXPECT_EQ(back->message.createdAt, 42);
    // Parsing and formatting must keep 999 milliseconds and not round up to the next second.
    EXPECT_EQ(formatStamp(*parseStamp("2026-12-28T00:56:14.999Z")), "2026-12-28T00:56:14.999Z");
    // Refused are a thirteenth month, a missing zone, a point without digits and trailing text.
    for (const char* bad : {"", "2026-13-01T00:00:00Z", "2026-01-01T00:00:00", "2026-01-01T00:00:00.Z", "2026-01-01T00:00:00Zjunk"})
        EXPECT_FALSE(parseStamp(bad)) << bad;
}

TEST(IMWireTest, ServerSettings)
{
    auto full = parseIMServer("127.0.0.1:5333", "kiv.test");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->host, "127.0.0.1");
    EXPECT_EQ(full->port, 5333);
    EXPECT_EQ(full->roomDomain, "rooms.kiv.test");
    // Without a port the usual XMPP client port is taken.
    EXPECT_EQ(parseIMServer("im.example.com", "example.com")->port, 5222);
    // A port has to be all digits and between 1 and 65535; a colon with nothing after it does not
    // fall back to the default.
    for (const char* bad : {"", "host:", "host:0", "host:70000", "host:12a", ":5222"})
        EXPECT_FALSE(parseIMServer(bad, "d")) << bad;
    EXPECT_FALSE(parseIMServer("host", ""));
}

} // namespace
} // namespace kit::im
