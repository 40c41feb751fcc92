#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/base/Json.h"

// What the IM client puts on the wire and reads back: XMPP message stanzas with the client's own
// payload element, as plain data (no connection needed), so it can be tested and fuzzed alone.
namespace kit::im {

inline constexpr const char* kPayloadNamespace = "urn:kiv:im:1";
inline constexpr const char* kTimeNamespace = "urn:kiv:im:time";

// Limits of one message: the text, and its attributes as compact JSON.
inline constexpr size_t kMaxTextBytes = 8192;
inline constexpr size_t kMaxAttributesBytes = 1024;

// An element as the XML parser gave it.
struct XmlNode {
    std::string name;
    std::string ns;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text; // the element's own text, concatenated
    std::vector<XmlNode> children;

    const std::string* attribute(std::string_view key) const;
    std::string attributeOr(std::string_view key, std::string fallback = {}) const;
    const XmlNode* child(std::string_view childName, std::string_view childNs = {}) const;
    std::string childText(std::string_view childName, std::string_view childNs = {}) const;
};

// Escapes text for an XML attribute value or element content.
std::string xmlEscape(std::string_view text);

// One message of a conversation as it travels.
struct WireMessage {
    std::string messageId;
    std::string conversationId;
    std::string sender;  // member id, from the address the server stamped
    int64_t timestamp = 0; // ms since 1970, the server's
    std::string text;
    Json attributes;     // object, or null when the message carries none
    bool room = false;
    // A private conversation's description, so the receiver can make its row.
    std::string creator;
    int64_t createdAt = 0;
    std::vector<std::string> members;
    Json conversationAttributes; // object or null
    std::string archiveId;       // the server's stanza id, when it gave one
};

// The addresses of one client's service.
struct Addresses {
    std::string domain;     // members are <id>@domain
    std::string roomDomain; // rooms are <conversation id>@roomDomain
    std::string self;       // the client's member id
    std::string bare() const { return self + "@" + domain; }
    std::string memberAddress(const std::string& id) const { return id + "@" + domain; }
    std::string roomAddress(const std::string& id) const { return id + "@" + roomDomain; }
};

// What a received message stanza is.
struct Decoded {
    enum class Kind {
        privateMessage, // a member's message to this client
        roomMessage,    // a line in a room
        roomSubject,    // a room's subject: the end of its history on join
        archived,       // a result of an archive query (`message` holds the archived one)
        error,          // the server refused a message this client sent
    };
    Kind kind = Kind::privateMessage;
    WireMessage message;
    bool delayed = false;   // history or offline delivery (it carries a delay stamp)
    std::string queryId;    // archived: the query it answers
    std::string stanzaId;   // error: the id of the refused message
    std::string condition;  // error: the condition's element name
    std::string reason;     // error: the server's text
    std::string roomId;     // room message or subject: the room's conversation id
};

// Reads a received <message/>. Nullopt for a stanza that is not for this client or is malformed
// (bad addresses, a payload that is not JSON, a sender the payload contradicts, limits exceeded);
// `why`, when given, gets a short reason without any of the stanza's content.
std::optional<Decoded> decodeMessage(const XmlNode& stanza, const Addresses& addresses, std::string* why = nullptr);

// The <message/> of `message` to `to` (a member's or a room's address).
std::string encodeMessage(const WireMessage& message, const std::string& to, bool groupchat);

// XEP-0082 date-time ("2026-01-02T03:04:05.678Z", offsets allowed) to ms since 1970; nullopt when
// it is not one.
std::optional<int64_t> parseStamp(std::string_view text);
std::string formatStamp(int64_t ms);

// The pair conversation id of two members: the same whichever of them asks.
std::string pairConversationId(const std::string& a, const std::string& b);

// A member id or room id usable as an address's local part (letters, digits, '_', '-', '.'; not
// "." or "..").
bool isAddressPart(std::string_view text);

// The service account's member id: it speaks for the service in every room.
inline constexpr const char* kServiceAccount = "0";

// A room line whose category (4, 7, 8, 9) only the room's owner or the service account says.
bool isOwnersCategory(const Json& attributes);

} // namespace kit::im
