// The IM client's reading of a received message stanza and its payload: XML from the server (and
// through it from any member) to a conversation's message. Nothing a peer sends may crash it, and
// what it accepts keeps the limits and the server-stamped sender, and survives being sent again.
#include "fuzz/FuzzSupport.h"
#include "kit/services/IMTransport.h"
#include "kit/services/IMWire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const std::string xml(fuzz::textOf(data, size));
    auto node = kit::im::parseStanza(xml);
    if (!node)
        return 0;
    const kit::im::Addresses addresses{"kiv.test", "rooms.kiv.test", "10001"};
    std::string why;
    auto decoded = kit::im::decodeMessage(*node, addresses, &why);
    if (!decoded)
        return 0;
    using Kind = kit::im::Decoded::Kind;
    if (decoded->kind != Kind::privateMessage && decoded->kind != Kind::roomMessage && decoded->kind != Kind::archived)
        return 0;
    const kit::im::WireMessage& message = decoded->message;
    fuzz::require(message.text.size() <= kit::im::kMaxTextBytes, "the text is within its limit");
    fuzz::require(message.attributes.is_null() || message.attributes.is_object(), "attributes are an object or none");
    fuzz::require(kit::im::isAddressPart(message.sender), "the sender is a member id");
    fuzz::require(!message.messageId.empty(), "a message has an id");
    if (!message.room) {
        fuzz::require(kit::im::isAddressPart(message.conversationId), "a private conversation has an id");
        if (message.attributes.is_object() && message.attributes.contains("userid_from") && message.attributes["userid_from"].is_string())
            fuzz::require(message.attributes["userid_from"].get<std::string>() == message.sender, "the payload's sender is the stamped one");
    }
    // What it read goes out and back the same: a private message to the other end of its
    // conversation (its peer for this member's own, this member for another's).
    std::string peer = addresses.self;
    if (message.sender == addresses.self) {
        for (const auto& member : message.members) {
            if (member != addresses.self)
                peer = member;
        }
        if (message.conversationId.starts_with("p_") && peer == addresses.self)
            return 0;
    }
    const std::string to = message.room ? addresses.roomAddress(message.conversationId) : addresses.memberAddress(peer);
    std::string again = kit::im::encodeMessage(message, to, message.room);
    auto reparsed = kit::im::parseStanza(again);
    fuzz::require(reparsed.has_value(), "the encoded message is well-formed XML");
    reparsed->attributes.emplace_back("from", message.room ? addresses.roomAddress(message.conversationId) + "/" + message.sender
                                                           : addresses.memberAddress(message.sender) + "/r");
    auto back = kit::im::decodeMessage(*reparsed, addresses);
    fuzz::require(back.has_value(), "the encoded message decodes");
    fuzz::require(back->message.text == message.text, "the text survives");
    fuzz::require(back->message.messageId == message.messageId, "the id survives");
    fuzz::require(back->message.attributes == message.attributes, "the attributes survive");
    return 0;
}
